#include "forms/mainwindow/detailtables.h"

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <limits>

namespace {

const DetailTable Tables[DetailTableCount] = {
    {"qmra",
     6,
     {"id", "id_m", "imie_nazw", "narod", "spec", "rozdz"},
     "select id, id_m, imie_nazw, narod, spec, rozdz from qmra where id_m = '",
     "insert into qmra (id_m, imie_nazw, narod, spec, rozdz)VALUES(",
     ",' ',' ',' ' , ' ')",
     "UPDATE qmra SET imie_nazw = ?, narod = ?, spec = ?, rozdz = ? WHERE id = ?",
     "DELETE FROM qmra WHERE id = ?",
     "FAIL read rec qmra qry ",
     "query to qmra failed",
     "Fail new rec qmra",
     "Fail qmra update"},
    {"qmrp",
     7,
     {"id", "id_m", "data_wyd", "wyd", "jezyk", "numer_wyd", "kraj_wyd"},
     "select id, id_m, data_wyd, wyd, jezyk, numer_wyd, kraj_wyd from qmrp where id_m = '",
     "insert into qmrp (id_m , data_wyd, wyd, jezyk, numer_wyd, kraj_wyd)VALUES(",
     ",' ',' ',' ' , ' ' ,' ' )",
     "UPDATE qmrp SET data_wyd = ?, wyd = ?, jezyk = ?, numer_wyd = ?, kraj_wyd = ? WHERE id = ?",
     "DELETE FROM qmrp WHERE id = ?",
     "FAIL read rec qmrp qry ",
     "query to qmrp failed",
     "Fail new rec qmrp",
     "Fail qmrp update"},
    {"qmrb",
     7,
     {"id", "id_m", "osoba", "data_wyp", "data_odd", "stan_wyp", "stan_odd"},
     "select id, id_m, osoba, data_wyp, data_odd, stan_wyp, stan_odd from qmrb where id_m = '",
     "insert into qmrb (id_m, osoba, data_wyp, data_odd, stan_wyp, stan_odd)VALUES(",
     ",' ',' ',' ' , ' ' ,' ' )",
     "UPDATE qmrb SET osoba = ?, data_wyp = ?, data_odd = ?, stan_wyp = ?, stan_odd = ? WHERE id = ?",
     "DELETE FROM qmrb WHERE id = ?",
     "FAIL read rec qmrb qry ",
     "query to qmrb failed",
     "Fail new rec qmrb",
     "Fail qmrb update"},
};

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

const DetailTable &detailTableInfo(int table)
{
    return Tables[table];
}

void allowLongCellTexts(QTableWidget *widget)
{
    widget->setItemDelegate(new LongTextDelegate(widget));
}
