#ifndef QUILLMERE_TABLEKEYS_H
#define QUILLMERE_TABLEKEYS_H

#include <QObject>

class QAbstractButton;
class QTableWidget;

// The keys of a detail table, each pressing one of the buttons under it: Insert its New,
// Delete (or Ctrl+Delete) its Delete, Ctrl+S its Save, the cell being edited included.
// After Insert the new row's first text cell is current, so F2 and typing fill it in.
// Ctrl+S and Ctrl+Delete are taken from the window's shortcuts while the focus is in the
// table, so they act on its rows instead of saving or deleting the book.
class TableButtonKeys : public QObject
{
    Q_OBJECT

public:
    TableButtonKeys(QTableWidget *table, QAbstractButton *newButton, QAbstractButton *saveButton,
                    QAbstractButton *deleteButton);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *buttonFor(const QEvent *event) const;

    QTableWidget *m_table;
    QAbstractButton *m_new;
    QAbstractButton *m_save;
    QAbstractButton *m_delete;
};

#endif
