#include "forms/mainwindow/tablefill.h"

#include <QAbstractItemModel>
#include <QTableWidget>

TableFill::TableFill(QTableWidget *table) : m_table(table), m_quiet(table->model()) {}

TableFill::~TableFill()
{
    m_quiet.unblock();
    QAbstractItemModel *model = m_table->model();
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    if (rows > 0 && columns > 0)
        emit model->dataChanged(model->index(0, 0), model->index(rows - 1, columns - 1));
}

namespace {

bool isTextRole(int role)
{
    return role == Qt::DisplayRole || role == Qt::EditRole;
}

} // namespace

QVariant TextItem::data(int role) const
{
    if (m_holdsText && isTextRole(role))
        return m_text;
    return QTableWidgetItem::data(role);
}

void TextItem::setData(int role, const QVariant &value)
{
    if (m_holdsText) {
        // A plain item ignores a value it already holds, without telling the view.
        if (isTextRole(role) && value.userType() == QMetaType::QString &&
            value.toString() == m_text)
            return;
        // The text goes first, where a plain item keeps it.
        settle();
    }
    QTableWidgetItem::setData(role, value);
}

void TextItem::settle()
{
    if (!m_holdsText)
        return;
    // The value is put in place while the item is outside any table, so nobody is told
    // of a change that is none; the caller's change follows.
    QTableWidget *table = tableWidget();
    m_holdsText = false;
    if (table) {
        const QSignalBlocker quiet(table->model());
        QTableWidgetItem::setData(Qt::DisplayRole, m_text);
    } else {
        QTableWidgetItem::setData(Qt::DisplayRole, m_text);
    }
    m_text = QString();
}

QTableWidgetItem *TextItem::clone() const
{
    auto *copy = new QTableWidgetItem(*this);
    if (m_holdsText)
        copy->setData(Qt::DisplayRole, m_text);
    return copy;
}

void TextItem::read(QDataStream &in)
{
    m_holdsText = false;
    m_text = QString();
    QTableWidgetItem::read(in);
}

void TextItem::write(QDataStream &out) const
{
    if (!m_holdsText) {
        QTableWidgetItem::write(out);
        return;
    }
    QTableWidgetItem plain(*this);
    plain.setData(Qt::DisplayRole, m_text);
    plain.write(out);
}
