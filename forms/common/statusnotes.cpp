#include "forms/common/statusnotes.h"

#include <QRegularExpression>
#include <QStatusBar>

namespace {

constexpr int TitleCharacters = 60;

// "Saved" alone for an untitled book, "Saved: Title" otherwise.
QString withTitle(const QString &what, const QString &title)
{
    const QString shown = StatusNotes::shortTitle(title);
    return shown.isEmpty() ? what : StatusNotes::tr("%1: %2").arg(what, shown);
}

} // namespace

QString StatusNotes::shortTitle(const QString &title)
{
    QString line = title;
    line.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t\\x{2028}\\x{2029}]+")),
                 QStringLiteral(" "));
    line = line.trimmed();
    if (line.size() > TitleCharacters) {
        int cut = TitleCharacters;
        // Never cut a surrogate pair in two.
        if (line.at(cut - 1).isHighSurrogate())
            --cut;
        line = line.left(cut) + QChar(0x2026);
    }
    return line;
}

void StatusNotes::saved(QStatusBar *bar, const QString &title)
{
    show(bar, withTitle(tr("Saved"), title));
}

void StatusNotes::newBookStored(QStatusBar *bar, const QString &title)
{
    show(bar, withTitle(tr("New book stored"), title));
}

void StatusNotes::deleted(QStatusBar *bar, const QString &title)
{
    // The way back is named at once.
    const QString shown = shortTitle(title);
    show(bar, shown.isEmpty() ? tr("Deleted. Undo: Ctrl+Z")
                              : tr("Deleted «%1». Undo: Ctrl+Z").arg(shown));
}

void StatusNotes::done(QStatusBar *bar, const QString &text)
{
    show(bar, text);
}

void StatusNotes::searchResult(QStatusBar *bar, int count)
{
    show(bar, count == 0 ? tr("Nothing found") : tr("Books found: %Ln", nullptr, count));
}

void StatusNotes::listKept(QStatusBar *bar, ListStep step, bool busy)
{
    switch (step) {
    case ListSort:
        show(bar, busy ? tr("The catalogue is busy; the list was not re-sorted")
                       : tr("The catalogue could not be read; the list was not re-sorted"));
        return;
    case ListFilter:
        show(bar, busy ? tr("The catalogue is busy; the list was not filtered")
                       : tr("The catalogue could not be read; the list was not filtered"));
        return;
    case ListRows:
        show(bar, busy ? tr("The catalogue is busy; some rows of the list were not read yet")
                       : tr("The catalogue could not be read; some rows of the list were not read"));
        return;
    case ListRefill:
        // Only a busy catalogue keeps the list: one that cannot be read empties it.
        if (busy)
            show(bar, tr("The catalogue is busy; the list was not brought up to date"));
        return;
    }
}

void StatusNotes::show(QStatusBar *bar, const QString &text)
{
    if (bar)
        bar->showMessage(text, ShownMilliseconds);
}
