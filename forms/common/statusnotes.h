#ifndef QUILLMERE_STATUSNOTES_H
#define QUILLMERE_STATUSNOTES_H

#include <QCoreApplication>
#include <QString>

class QStatusBar;

// Brief notes on the status bar of what an action did. Failures keep their boxes; these
// only confirm what went well, and fade after a while.
class StatusNotes
{
    Q_DECLARE_TR_FUNCTIONS(StatusNotes)

public:
    static constexpr int ShownMilliseconds = 10000;

    static void saved(QStatusBar *bar, const QString &title);
    static void newBookStored(QStatusBar *bar, const QString &title);
    static void deleted(QStatusBar *bar, const QString &title);
    // "Undone: Delete «Title»" and the like, as given.
    static void done(QStatusBar *bar, const QString &text);
    // The number of books a search found; "Nothing found" for none.
    static void searchResult(QStatusBar *bar, int count);
    // The books list was kept as it was, since the catalogue could not be read for it
    // (`busy`: another program held it).
    enum ListStep { ListSort, ListFilter, ListRows, ListRefill };
    static void listKept(QStatusBar *bar, ListStep step, bool busy);
    // Any other note, already translated (a backup's or an export's path, for example).
    static void show(QStatusBar *bar, const QString &text);

    // A title as one short line: line breaks become blanks and a long one is cut.
    static QString shortTitle(const QString &title);
};

#endif
