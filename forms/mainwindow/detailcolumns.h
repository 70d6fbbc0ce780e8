#ifndef QUILLMERE_DETAILCOLUMNS_H
#define QUILLMERE_DETAILCOLUMNS_H

class QTableWidget;

// Hides a detail table's row ids (columns 0 and 1: the row's and the book's id), which stay
// in the table for the code that reads them, and narrows the default width of the text
// columns where they would not fit side by side, so no column hides past the right edge.
void showTextColumnsOnly(QTableWidget *table);

#endif
