#include "core/books/isbnscan.h"

#include "core/model/bookfields.h"
#include "core/model/isbn.h"
#include "core/store/catalogue.h"
#include "core/store/sqlerrortext.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// %1 the title, %2 the Amount, %3 the ISBN rule's function, %4 the ISBN column: a book the
// ISBN index names, when its ISBN is the one looked for (the index holds hashes).
const char *const FoundBookSql = "SELECT %1, %2 FROM qmrmain WHERE id = ? AND %3(%4) = ?";

QString foundBookSql()
{
    return QString::fromLatin1(FoundBookSql)
        .arg(QLatin1String(BookFields[TitleField].column), QLatin1String(BookFields[AmountField].column),
             QLatin1String(Isbn::SqlFunctionName), QLatin1String(BookFields[IsbnField].column));
}

QString tr(const char *text)
{
    return QCoreApplication::translate("IsbnScan", text);
}

CatalogueFailure readFailure(const QString &text, bool unopened = false)
{
    return CatalogueFailure{tr("Add by ISBN"), text, unopened};
}

IsbnScan::Entry failed(IsbnScan::Entry entry, const CatalogueFailure &failure)
{
    entry.result = IsbnScan::Result::Failed;
    entry.detail = failure.text.simplified();
    entry.failure = failure;
    return entry;
}

} // namespace

qlonglong IsbnScan::copiesOf(const QString &amount)
{
    const QString trimmed = amount.trimmed();
    if (trimmed.isEmpty())
        return 1;
    bool number = false;
    const qlonglong copies = trimmed.toLongLong(&number);
    return number && copies >= 0 ? copies : -1;
}

IsbnScan::Entry IsbnScan::enter(const QString &code)
{
    Entry entry;
    entry.code = code.trimmed();
    const Isbn::Check check = Isbn::check(code);
    if (!check.ok()) {
        entry.detail = Isbn::problemText(check, code);
        ++m_refused;
        return entry;
    }
    entry.isbn = Isbn::hyphenated(Isbn::isbn13(code));
    // The look-up and the write share one opening of the catalogue.
    const CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return failed(entry, readFailure(catalogue.errorText(), true));
    {
        const QString normalised = Isbn::normalised(code);
        QString error;
        const std::optional<std::vector<qint64>> candidates =
            index().candidates(catalogue.database(), normalised, &error);
        if (!candidates)
            return failed(entry, readFailure(error));
        QSqlQuery query(catalogue.database());
        query.setForwardOnly(true);
        if (!candidates->empty() && !query.prepare(foundBookSql()))
            return failed(entry, readFailure(sqlErrorText(query.lastError())));
        // The first book stored with the ISBN answers.
        for (const qint64 id : *candidates) {
            query.addBindValue(id);
            query.addBindValue(normalised);
            if (!query.exec())
                return failed(entry, readFailure(sqlErrorText(query.lastError())));
            if (query.next()) {
                entry.result = Result::Duplicate;
                entry.bookId = id;
                entry.title = query.value(0).toString();
                entry.amount = query.value(1).toString();
                return entry;
            }
            query.finish();
        }
    }
    BookEdit book;
    for (int field = 0; field < BookFieldCount; ++field)
        book.fields << QString();
    book.fields[IsbnField] = entry.isbn;
    const Outcome<qint64> stored =
        m_editing.storeNewBook(book, tr("Added by ISBN %1").arg(entry.isbn));
    if (!stored.ok())
        return failed(entry, stored.failure());
    entry.result = Result::Added;
    entry.bookId = stored.value();
    ++m_added;
    return entry;
}

IsbnScan::Entry IsbnScan::settle(const Entry &duplicate, Choice choice)
{
    Entry entry = duplicate;
    switch (choice) {
    case Choice::Open:
        entry.result = Result::Opened;
        return entry;
    case Choice::Skip:
        entry.result = Result::Skipped;
        return entry;
    case Choice::AddCopy:
        break;
    }
    const Outcome<RecordEditing::CopyAdded> copy =
        m_editing.addCopy(duplicate.bookId, tr("Copy added by ISBN %1").arg(duplicate.isbn));
    if (!copy.ok())
        return failed(entry, copy.failure());
    if (copy.value().gone)
        return failed(entry, readFailure(tr("The book was deleted meanwhile. Nothing was changed.")));
    entry.amount = copy.value().amount;
    if (!copy.value().written)
        return failed(entry, readFailure(tr("Its Amount \u00ab%1\u00bb is not a number: open the "
                                            "book to change it.")
                                             .arg(entry.amount)));
    entry.result = Result::CopyAdded;
    ++m_copies;
    return entry;
}
