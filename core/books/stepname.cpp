#include "core/books/stepname.h"

#include "core/model/bookfields.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

QString kindText(StepName::Kind kind)
{
    switch (kind) {
    case StepName::Kind::Save:
        return QCoreApplication::translate("StepName", "Save");
    case StepName::Kind::New:
        return QCoreApplication::translate("StepName", "New");
    case StepName::Kind::Delete:
        return QCoreApplication::translate("StepName", "Delete");
    case StepName::Kind::NewRow:
        return QCoreApplication::translate("StepName", "New row");
    case StepName::Kind::DeleteRow:
        return QCoreApplication::translate("StepName", "Delete row");
    case StepName::Kind::Lend:
        return QCoreApplication::translate("StepName", "Lend");
    case StepName::Kind::Returned:
        return QCoreApplication::translate("StepName", "Returned");
    }
    return QString();
}

// The book's row among the rows, when they hold it.
const UndoHistory::Row *bookRow(qint64 bookId, const UndoHistory::Rows &rows)
{
    for (const UndoHistory::Row &row : rows) {
        if (row.selector == 0 && row.id == bookId && row.present)
            return &row;
    }
    return nullptr;
}

QString titleOf(const UndoHistory::Row &row)
{
    return row.record.value(QLatin1String(BookFields[TitleField].column)).toString();
}

} // namespace

QString StepName::of(Kind kind, const QString &title)
{
    const QString what = kindText(kind);
    const QString line = title.simplified();
    return line.isEmpty() ? what
                          : QCoreApplication::translate("StepName", "%1 «%2»").arg(what, line);
}

QString StepName::returnedLoans(int count)
{
    return QCoreApplication::translate("StepName", "Returned (%n loans)", nullptr, count);
}

QString StepName::import(const QString &fileName)
{
    return QCoreApplication::translate("StepName", "Import «%1»").arg(fileName);
}

QString StepName::filled(const QString &service, const QString &title)
{
    const QString what = QCoreApplication::translate("StepName", "Filled from %1").arg(service);
    const QString line = title.simplified();
    return line.isEmpty() ? what
                          : QCoreApplication::translate("StepName", "%1 «%2»").arg(what, line);
}

QString StepName::completed(int count)
{
    return QCoreApplication::translate("StepName", "Completed from the internet (%n books)",
                                       nullptr, count);
}

QString StepName::storedTitle(qint64 bookId, const UndoHistory::Rows &before,
                              const UndoHistory::Rows &after, const QString &fallback)
{
    if (const UndoHistory::Row *row = bookRow(bookId, after))
        return titleOf(*row);
    if (const UndoHistory::Row *row = bookRow(bookId, before))
        return titleOf(*row);
    // A step of the book's detail rows: the book itself is as the catalogue holds it.
    const UndoHistory::Rows stored = UndoHistory::readRows(0, {bookId});
    if (stored.size() == 1 && stored.first().present)
        return titleOf(stored.first());
    return fallback;
}
