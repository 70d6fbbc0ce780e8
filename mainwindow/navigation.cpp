#include "mainwindow/quillmere.h"

#include "storage/catalogue.h"

#include <QSqlQuery>

namespace {

const char *const BookIdsSql = "SELECT id from qmrmain";

enum class Neighbour { Next, Previous };

// Walks the ids in table order to the one beside `current`. Past the last id comes the
// first; before the first stays the first. 0 when the ids cannot be read or `current`
// is not among them.
int neighbourId(int current, Neighbour direction)
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return 0;
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(BookIdsSql)))
        return 0;
    int first = 0;
    int previous = 0;
    bool isFirst = true;
    while (query.next()) {
        const int id = query.value(0).toInt();
        if (isFirst)
            first = id;
        if (id == current) {
            if (direction == Neighbour::Previous)
                return isFirst ? first : previous;
            return query.next() ? query.value(0).toInt() : first;
        }
        previous = id;
        isFirst = false;
    }
    return 0;
}

} // namespace

int Quillmere::NextId()
{
    return neighbourId(recAkt, Neighbour::Next);
}

int Quillmere::PrevId()
{
    return neighbourId(recAkt, Neighbour::Previous);
}

// Every move stores the book fields shown, then moves and shows the position. In
// new-record mode the form holds an entry that is not stored, so it is never written
// over the book recAkt; the move happens and the mode stays on.
template <typename Move> void Quillmere::navigate(Move move)
{
    if (LastId(0) == 0)
        return;
    if (!isNewRec)
        SaveRec();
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
