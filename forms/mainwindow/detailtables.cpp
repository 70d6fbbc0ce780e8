#include "forms/mainwindow/detailtables.h"

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <limits>

namespace {

// It also knows the editor open in its table, so the text typed into it can be handed over
// before the user leaves the book by a shortcut or by closing the window.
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
        m_open = editor;
        return editor;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        if (editor == m_open)
            m_open = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void commitOpenEditor()
    {
        if (m_open)
            emit commitData(m_open);
    }

private:
    mutable QPointer<QWidget> m_open;
};

} // namespace

void allowLongCellTexts(QTableWidget *widget)
{
    widget->setItemDelegate(new LongTextDelegate(widget));
}

void commitOpenCellEditor(QTableWidget *widget)
{
    if (auto *delegate = dynamic_cast<LongTextDelegate *>(widget->itemDelegate()))
        delegate->commitOpenEditor();
}
