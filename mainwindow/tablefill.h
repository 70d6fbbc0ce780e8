#ifndef QUILLMERE_TABLEFILL_H
#define QUILLMERE_TABLEFILL_H

#include <QSignalBlocker>

class QTableWidget;

// Fills many cells of a table widget as one change. Each item put into the table would
// tell the view about its one cell, which for a whole catalogue costs more than making the
// items; while this lives the table's model keeps quiet, and at the end it reports one
// change over every cell, so the view, its open editors and any listener still learn of
// all of them. Rows must be added or removed before it starts, not while it lives.
class TableFill
{
public:
    explicit TableFill(QTableWidget *table);
    ~TableFill();
    TableFill(const TableFill &) = delete;
    TableFill &operator=(const TableFill &) = delete;

private:
    QTableWidget *m_table;
    QSignalBlocker m_quiet;
};

#endif
