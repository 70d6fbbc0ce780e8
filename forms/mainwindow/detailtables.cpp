#include "forms/mainwindow/detailtables.h"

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
