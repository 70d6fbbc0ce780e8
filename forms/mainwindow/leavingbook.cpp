#include "forms/mainwindow/quillmere.h"

#include "forms/common/failurebox.h"
#include "forms/common/longvalues.h"
#include "forms/common/questionbox.h"
#include "forms/common/statusnotes.h"
#include "forms/mainwindow/detailtables.h"
#include "core/store/catalogue.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// A question shows a value on one line, up to this many characters; a longer one shows
// part of it, with "…" where the rest was left out.
constexpr int QuestionCharacters = 60;
// How much of what two long values share still shows before the place they differ.
constexpr int SharedCharacters = 15;

// The value from `from` on, cut to QuestionCharacters.
QString shownPart(const QString &line, int from)
{
    if (from > 0 && from < line.size() && line.at(from).isLowSurrogate())
        --from;
    const QString rest = line.mid(from);
    QString shown = rest.size() > QuestionCharacters
                        ? LongValues::start(rest, QuestionCharacters - 1) + QChar(0x2026)
                        : rest;
    return from > 0 ? QChar(0x2026) + shown : shown;
}

// A name in a question: its start on one line.
QString shownName(const QString &name)
{
    return shownPart(name.simplified(), 0);
}

// The two values of a field in question, each on one line; when one is long, both show
// the same stretch around the place where they first differ, so the difference is seen.
std::pair<QString, QString> shownValues(const QString &mine, const QString &stored)
{
    const QString a = mine.simplified();
    const QString b = stored.simplified();
    int from = 0;
    if (a.size() > QuestionCharacters || b.size() > QuestionCharacters) {
        int same = 0;
        const int shorter = int(std::min(a.size(), b.size()));
        while (same < shorter && a.at(same) == b.at(same))
            ++same;
        from = std::max(0, same - SharedCharacters);
    }
    return {shownPart(a, from), shownPart(b, from)};
}

// "Title: yours «…», stored «…»", one line per field in question.
QString clashLines(const RecordEditing::Clashes &clashes)
{
    QStringList lines;
    for (const RecordEditing::Clash &clash : clashes) {
        const auto [mine, stored] = shownValues(clash.mine, clash.stored);
        lines << QCoreApplication::translate("Quillmere", "%1: yours \u00ab%2\u00bb, stored \u00ab%3\u00bb")
                     .arg(clash.caption, mine, stored);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

int Quillmere::LastId(int table)
{
    return session.store().lastId(table);
}

// What a write of the book shown left: the form read again or the first book shown as the
// write says, and the list showing what was stored.
void Quillmere::showLeft(const RecordEditing::Left &left)
{
    switch (left.then) {
    case RecordEditing::Then::Stay:
        break;
    case RecordEditing::Then::Reload:
        if (!ReadRec())
            ShowRecPos();
        break;
    case RecordEditing::Then::ShowFirst:
        FillBooksList();
        if (!ReadStartRec())
            ShowRecPos();
        break;
    }
    if (left.written || left.listChanged)
        showStoredInList();
}

RecordEditing::Left Quillmere::leaveBook(RecordEditing::Way way, bool reportUnopened)
{
    listFollowsShownBook = false;
    commitOpenCellEditors();
    const RecordEditing::Left left = session.leave(formEdit(), way, reportUnopened);
    showLeft(left);
    if (left.newBook)
        StatusNotes::newBookStored(statusBar(), ui.lineEdit_Tytul->text());
    return left;
}

// Every cell being edited, whatever its editor, keeps its text in the editor until it hands
// it over; whatever has the focus when the book is left (a menu, a shortcut, closing the
// window, a termination request), the text goes in first.
void Quillmere::commitOpenCellEditors()
{
    for (int table = 0; table < DetailTableCount; ++table)
        commitOpenCellEditor(detailTable(table));
}

// After a stored edit, by whatever way out: the list shows the books as the file holds
// them, each in its sorted place, and highlights the book shown, also the one a move then
// opens (see loadBook).
void Quillmere::showStoredInList()
{
    listFollowsShownBook = true;
    FillBooksList();
    selectShownBook();
}

int Quillmere::askAbout(RecordEditing::Question question, int table, const QString &loadedName,
                        const RecordEditing::Clashes &clashes)
{
    const QString rows = table >= 0 && table < DetailTableCount
                             ? QCoreApplication::translate("BookFields", DetailSchemas[table].name)
                             : QString();
    const QString name = shownName(loadedName);
    switch (question) {
    case RecordEditing::Question::BookChanged:
        return QuestionBox::ask(
            this, tr("Book changed elsewhere"),
            tr("Another program changed \u201c%1\u201d in the catalogue after you opened it here.\n\n"
               "%2\n\n"
               "Keep your version, or take the one stored now? Anything else you changed is "
               "stored either way.")
                .arg(name, clashLines(clashes)),
            {tr("Keep my version"), tr("Take the stored one")});
    case RecordEditing::Question::BookGone:
        return QuestionBox::ask(
            this, tr("Book deleted elsewhere"),
            tr("Another program deleted \u201c%1\u201d from the catalogue after you opened it here.\n\n"
               "Keep your version as a new book, or drop your changes?")
                .arg(name),
            {tr("Keep it as a new book"), tr("Drop my changes")});
    case RecordEditing::Question::RowChanged:
        return QuestionBox::ask(
            this, tr("Row changed elsewhere"),
            tr("Another program changed the row \u201c%1\u201d of %2 after you opened it here.\n\n"
               "%3\n\n"
               "Keep your version, or take the one stored now? Anything else you changed is "
               "stored either way.")
                .arg(name, rows, clashLines(clashes)),
            {tr("Keep my version"), tr("Take the stored one")});
    case RecordEditing::Question::RowGone:
        return QuestionBox::ask(
            this, tr("Row deleted elsewhere"),
            tr("Another program deleted the row \u201c%1\u201d of %2 after you opened it here.\n\n"
               "Keep your version as a new row, or drop it?")
                .arg(name, rows),
            {tr("Keep it as a new row"), tr("Drop it")});
    }
    return RecordEditing::KeepMine;
}

// After the session deleted the book shown: the first remaining book. Returns true when it
// was loaded (and so the position shown).
bool Quillmere::DeleteRec()
{
    return ReadStartRec();
}

// New: what the user changed in the book shown is stored first, as on any way out.
void Quillmere::BTN_NEW_CLICKED()
{
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        if (!leaveBook(RecordEditing::Way::Move, true).goOn)
            return;
    }
    startNewEntry();
    ui.lineEdit_Tytul->setFocus();
}

// A blank form with empty detail tables: no row of the book shown before stays behind.
void Quillmere::startNewEntry()
{
    session.startNewEntry();
    setFormValues(QStringList());
    collectionTab->setValues(QStringList());
    for (int table = 0; table < DetailTableCount; ++table)
        detailTable(table)->setRowCount(0);
    ui.pushButton_NEW->setEnabled(false);
    if (listFollowsShownBook)
        selectShownBook();
}

// A failed write keeps the form exactly as typed (and new-record mode as it was), so the
// user can try again instead of losing the entry.
void Quillmere::BTN_SAVE_CLICKED()
{
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    const bool entry = isNewRec();
    const RecordEditing::Left left = leaveBook(RecordEditing::Way::Save, true);
    if (!left.goOn) {
        if (left.replaced)
            FillBooksList();
        return;
    }
    // An entry stored as a new book is shown as stored already.
    if (entry)
        return;
    if (left.then == RecordEditing::Then::Stay && !ReadRec())
        ShowRecPos();
    // Also with nothing changed: what another program stored shows too.
    showStoredInList();
    if (!left.newBook)
        StatusNotes::saved(statusBar(), ui.lineEdit_Tytul->text());
}

// In new-record mode Delete drops the unsaved entry and goes back to the book shown
// before New; nothing stored is deleted. When that book cannot be read, the entry and the
// mode stay. A stored book is deleted as it is stored: nothing typed into it is written
// first, so no change another program made is written over on its way out.
void Quillmere::BTN_DEL_CLICKED()
{
    if (isNewRec()) {
        // With no book to go back to, the entry stays.
        if (recAkt() == 0)
            return;
        if (!ReadRec())
            ShowRecPos();
        return;
    }
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    leaveBook(RecordEditing::Way::Delete);
    const qint64 deletedId = recAkt();
    const QString deletedTitle = ui.lineEdit_Tytul->text();
    if (!session.deleteBook())
        return;
    // DeleteRec ends with the position display when it loaded a book.
    if (!DeleteRec())
        ShowRecPos();
    FillBooksList();
    if (booksList.cache().isCurrent() && booksList.cache().indexOf(deletedId) < 0)
        StatusNotes::deleted(statusBar(), deletedTitle);
}
