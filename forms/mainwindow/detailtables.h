#ifndef QUILLMERE_DETAILTABLES_H
#define QUILLMERE_DETAILTABLES_H

class QTableWidget;

// Lets the cell editors of a detail table hold a text of any length: a line edit keeps at
// most 32767 characters, so editing a longer cell would cut it.
void allowLongCellTexts(QTableWidget *widget);
// Hands the text of the cell editor open in the table (if any) to its cell, as the editor
// does itself when it loses the focus. The editor stays open.
void commitOpenCellEditor(QTableWidget *widget);

#endif
