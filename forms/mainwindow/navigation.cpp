#include "forms/mainwindow/quillmere.h"

#include "core/catalogue.h"

#include <QSqlQuery>

namespace {

// Ids are the table's integer primary key, so each of these is a lookup in its b-tree
// rather than a walk over every book: whether `current` is a book, the id after it (or
// before it), and the lowest id.
const char *const NextIdSql = "SELECT (SELECT id FROM qmrmain WHERE id = :id), "
                              "(SELECT min(id) FROM qmrmain WHERE id > :id), "
                              "(SELECT min(id) FROM qmrmain)";
const char *const PrevIdSql = "SELECT (SELECT id FROM qmrmain WHERE id = :id), "
                              "(SELECT max(id) FROM qmrmain WHERE id < :id), "
                              "(SELECT min(id) FROM qmrmain)";

// The id beside `current` in ascending id order. Past the last id comes the first;
// before the first stays the first. 0 when the ids cannot be read or `current` is not
// among them.
int neighbourId(int current, const char *sql)
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return 0;
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.prepare(QLatin1String(sql)))
        return 0;
    query.bindValue(QStringLiteral(":id"), current);
    if (!query.exec() || !query.next() || query.isNull(0))
        return 0;
    return query.isNull(1) ? query.value(2).toInt() : query.value(1).toInt();
}

} // namespace

int Quillmere::NextId()
{
    return neighbourId(recAkt, NextIdSql);
}

int Quillmere::PrevId()
{
    return neighbourId(recAkt, PrevIdSql);
}

// Every move stores the book fields shown, then moves and shows the position. In
// new-record mode the form holds an entry that is not stored: it is never written over
// the book recAkt, but stored as a new book that the move starts from (and that is shown
// as stored, so there is nothing more to write back).
template <typename Move> void Quillmere::navigate(Move move)
{
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    if (LastId(0) == 0)
        return;
    if (isNewRec) {
        if (!leaveNewRecordMode(BlankEntry::Drop))
            return;
    } else {
        SaveRec();
    }
    if (!move())
        ShowRecPos();
}

void Quillmere::BTN_FIRST_CLICKED()
{
    navigate([this] {
        return ReadStartRec();
    });
}

void Quillmere::BTN_PREV_CLICKED()
{
    navigate([this] {
        recAkt = PrevId();
        return ReadRec();
    });
}

void Quillmere::BTN_NEXT_CLICKED()
{
    navigate([this] {
        recAkt = NextId();
        return ReadRec();
    });
}

void Quillmere::BTN_LAST_CLICKED()
{
    navigate([this] {
        recAkt = LastId(0);
        return ReadRec();
    });
}
