#ifndef QUILLMERE_DETAILTABLES_H
#define QUILLMERE_DETAILTABLES_H

class QAbstractItemView;
class QTableWidget;

// Lets the cell editors of a detail table hold a text of any length: a line edit keeps at
// most 32767 characters, so editing a longer cell would cut it.
void allowLongCellTexts(QTableWidget *widget);
// Hands the text of every cell editor open in the view to its cell, whichever delegate made
// the editor, as the editor does itself when it loses the focus. The editors stay open.
void commitOpenCellEditor(QAbstractItemView *view);

#endif
