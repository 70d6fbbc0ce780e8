#include "forms/mainwindow/detailtables.h"

#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <limits>

namespace {

class LongTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(std::numeric_limits<int>::max());
        return editor;
    }
};

} // namespace

void allowLongCellTexts(QTableWidget *widget)
{
    widget->setItemDelegate(new LongTextDelegate(widget));
}

// The view knows its editors by cell only. An editor keeps its text until it hands it over:
// a shortcut, a menu, closing the window or a termination request would leave it behind,
// and an editor whose delegate keeps it open while a menu or its own popup has the focus
// has not handed it over either. The view's own commit asks the cell's delegate, so each
// editor's text goes in as that delegate writes it. (The views given here hold no widgets
// of their own in cells, which the view would name the same way.)
void commitOpenCellEditor(QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        for (int column = 0; column < model->columnCount(root); ++column) {
            const QModelIndex index = model->index(row, column, root);
            QWidget *editor = view->indexWidget(index);
            if (!editor)
                continue;
            if (QAbstractItemDelegate *delegate = view->itemDelegate(index))
                emit delegate->commitData(editor);
        }
    }
}
