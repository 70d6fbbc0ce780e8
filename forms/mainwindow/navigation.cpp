#include "forms/mainwindow/quillmere.h"

#include "core/store/catalogue.h"

qint64 Quillmere::NextId()
{
    return session.store().nextBookId(recAkt());
}

qint64 Quillmere::PrevId()
{
    return session.store().previousBookId(recAkt());
}

// Every move leaves the book as the record editing says (an entry typed since New becomes
// a new book that the move starts from), then moves and shows the position; a store that
// fails keeps the book and the form.
template <typename Move> void Quillmere::navigate(Move move)
{
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    if (LastId(0) == 0)
        return;
    if (!leaveBook(RecordEditing::Way::Move).goOn)
        return;
    if (!move())
        ShowRecPos();
}

void Quillmere::BTN_FIRST_CLICKED()
{
    navigate([this] { return ReadStartRec(); });
}

void Quillmere::BTN_PREV_CLICKED()
{
    navigate([this] {
        return loadBook(PrevId());
    });
}

void Quillmere::BTN_NEXT_CLICKED()
{
    navigate([this] {
        return loadBook(NextId());
    });
}

void Quillmere::BTN_LAST_CLICKED()
{
    navigate([this] {
        return loadBook(LastId(0));
    });
}
