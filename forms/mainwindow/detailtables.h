#ifndef QUILLMERE_DETAILTABLES_H
#define QUILLMERE_DETAILTABLES_H

#include "core/bookfields.h"

// The three per-book detail tables, by selector: 0 authors, 1 editions, 2 loans.
// Widget column j of each table shows column j of its select: id, id_m, then the texts.
struct DetailTable
{
    const char *name;        // qmra, qmrp, qmrb
    int columnCount;         // widget columns, id and id_m included
    const char *columns[7];  // column names in widget order
    const char *selectSql;   // followed by the book id and "'"
    const char *insertSql;   // followed by the book id and the blank texts
    const char *insertTail;
    const char *updateSql;   // text columns bound in order, then the row id
    const char *deleteSql;   // the row id bound
    const char *readFailTitle;
    const char *readFailText;
    const char *newFailTitle;
    const char *updateFailTitle;
};

const DetailTable &detailTableInfo(int table);

class QTableWidget;

// Lets the cell editors of a detail table hold a text of any length: a line edit keeps at
// most 32767 characters, so editing a longer cell would cut it.
void allowLongCellTexts(QTableWidget *widget);

#endif
