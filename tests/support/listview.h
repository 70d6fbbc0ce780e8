#ifndef QUILLMERE_LISTVIEW_H
#define QUILLMERE_LISTVIEW_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QAbstractItemView;
class QPoint;

// A list shown as a view over a model (the books list, the search results), read and
// clicked as the user sees it.
namespace ListView {

// The text of one cell, and every row as its cell texts.
QString text(const QAbstractItemView *view, int row, int column);
QList<QStringList> rows(const QAbstractItemView *view);
int rowCount(const QAbstractItemView *view);
// The cell scrolled into sight, and the centre of it in the viewport.
QPoint cellCentre(QAbstractItemView *view, int row, int column);
// Clicks the cell (scrolled into sight first) with the mouse.
void click(QAbstractItemView *view, int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Makes the row current as the keyboard would.
void setCurrentRow(QAbstractItemView *view, int row, int column = 0);
// The rows selected, in order.
QList<int> selectedRows(const QAbstractItemView *view);

} // namespace ListView

#endif
