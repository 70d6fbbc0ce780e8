#ifndef QUILLMERE_TABLEFILL_H
#define QUILLMERE_TABLEFILL_H

#include "core/list/sharedtexts.h"

#include <QSignalBlocker>
#include <QString>
#include <QTableWidgetItem>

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

// An ordinary text cell that keeps its text in itself until the text is first changed.
// A plain item keeps every role's value in a list of its own, one more allocation per cell,
// which for the books list and a search that lists every book is tens of megabytes. It
// answers every role exactly as a plain item made with the same text does, and once its
// text is set anew it is one.
class TextItem : public QTableWidgetItem
{
public:
    explicit TextItem(const QString &text) : m_text(text) {}

    QVariant data(int role) const override;
    void setData(int role, const QVariant &value) override;
    QTableWidgetItem *clone() const override;
    void read(QDataStream &in) override;
    void write(QDataStream &out) const override;

private:
    // Hands the text over to the item's own list of values.
    void settle();

    QString m_text;
    bool m_holdsText = true;
};

#endif
