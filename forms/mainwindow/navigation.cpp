#include "forms/mainwindow/quillmere.h"

#include "core/catalogue.h"

int Quillmere::NextId()
{
    return store.nextBookId(recAkt);
}

int Quillmere::PrevId()
{
    return store.previousBookId(recAkt);
}

// Every move stores what the user changed, then moves and shows the position; a store that
// fails keeps the book and the form. In new-record mode the form holds an entry that is
// not stored: it is never written over the book recAkt, but stored as a new book that the
// move starts from (and that is shown as stored, so there is nothing more to write back).
template <typename Move> void Quillmere::navigate(Move move)
{
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    if (LastId(0) == 0)
        return;
    if (!storeEdit())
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
