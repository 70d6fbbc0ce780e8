// The lending register from the main window: the Loans window, and lending and returning
// the book in the form. Every write goes the way of the other actions: what the user
// changed in the form is stored first, then the loan is written through the book store.
#include "forms/mainwindow/quillmere.h"

#include "core/store/catalogue.h"
#include "core/store/cataloguechanges.h"
#include "core/model/loandate.h"
#include "forms/catalogue/noticebox.h"
#include "forms/common/statusnotes.h"
#include "forms/loans/lenddialog.h"
#include "forms/loans/loanswindow.h"

void Quillmere::ActionLoans()
{
    if (!loansWindow) {
        loansWindow = new LoansWindow(this);
        // A loan double-clicked opens its book as a click in the books list does.
        connect(loansWindow, &LoansWindow::bookChosen, this, [this](qint64 bookId) {
            SetRecAkt(QString::number(bookId));
        });
        loansWindow->setReturnHandler(
            [this](const QVector<qlonglong> &loanIds, const QString &condition) {
                return returnLoans(loanIds, condition);
            });
    } else {
        loansWindow->refreshIfChanged();
    }
    loansWindow->show();
    loansWindow->raise();
    loansWindow->activateWindow();
}

bool Quillmere::returnLoans(const QVector<qlonglong> &loanIds, const QString &condition)
{
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    if (!leaveBook(RecordEditing::Way::Move, true).goOn)
        return false;
    UndoHistory::Rows written;
    const Outcome<int> returned =
        editing.returnLoans(loanIds, LoanDate::write(LoanDate::today()), condition, &written);
    if (!returned.ok()) {
        showFailure(returned.failure());
        return false;
    }
    reloadAfterLoanWrite(&written);
    return true;
}

// The form shows the book's loans as stored now, unless it holds an edit that could not be
// stored (which stays as typed) or a new entry.
void Quillmere::reloadAfterLoanWrite(const UndoHistory::Rows *written)
{
    if (isNewRec() || recAkt() == 0 || editing.changed(formEdit()))
        return;
    if (written && showLoanRows(*written))
        return;
    if (!ReadRec())
        ShowRecPos();
}

// When the loan write was the only one since the form was read, the form differs from the
// catalogue only in the rows written: those of the book shown are put into its loans table
// as a reload would show them. False when the form is to be read again.
bool Quillmere::showLoanRows(const UndoHistory::Rows &written)
{
    const CatalogueChanges::Write &last = CatalogueChanges::instance()->lastWrite();
    if (!last.alone || last.before != formStamp || !last.after.isValid())
        return false;
    QTableWidget *loans = detailTable(LoansTable);
    const DetailSchema &schema = DetailSchemas[LoansTable];
    QVector<QPair<int, DetailRow>> mended;
    for (const UndoHistory::Row &row : written) {
        if (!row.present)
            return false;
        if (row.record.value(QStringLiteral("id_m")).toLongLong() != recAkt())
            continue;
        int shown = -1;
        for (int at = 0; at < loans->rowCount() && shown < 0; ++at) {
            const QTableWidgetItem *idItem = loans->item(at, 0);
            if (idItem && idItem->data(Qt::UserRole).toLongLong() == row.id)
                shown = at;
        }
        if (shown < 0)
            return false; // a row the form does not show: read it whole
        DetailRow stored{row.id, recAkt(), {}};
        for (int field = 0; field < schema.fieldCount; ++field)
            stored.texts << row.record.value(QLatin1String(schema.fields[field].column)).toString();
        mended.append({shown, stored});
    }
    for (const auto &row : qAsConst(mended)) {
        for (int text = 0; text < row.second.texts.size(); ++text) {
            QTableWidgetItem *cell = loans->item(row.first, text + 2);
            if (!cell)
                loans->setItem(row.first, text + 2, new QTableWidgetItem(row.second.texts[text]));
            else if (cell->text() != row.second.texts[text])
                cell->setText(row.second.texts[text]);
        }
        editing.rowReloaded(LoansTable, row.second);
    }
    formStamp = last.after;
    return true;
}

// The book's title as loaded, or as typed when it had none.
QString Quillmere::editedTitle() const
{
    const QString loaded = editing.loadedFields().value(0);
    return loaded.isEmpty() ? ui.lineEdit_Tytul->text() : loaded;
}

namespace {

QString notStoredText()
{
    return Quillmere::tr("This book is not stored yet. Save it first: only a stored book can "
                         "be lent or returned.");
}

} // namespace

// Whether the book shown is lent out, once its edit is stored: nothing when it is a new
// entry, the edit could not be stored or the catalogue could not say (each has said why).
std::optional<bool> Quillmere::lentAfterLeaving(const QString &caption)
{
    if (isNewRec() || recAkt() == 0) {
        NoticeBox::show(this, caption, notStoredText());
        return std::nullopt;
    }
    if (!leaveBook(RecordEditing::Way::Move, true).goOn)
        return std::nullopt;
    const Outcome<bool> lent = store.isLent(recAkt());
    if (!lent.ok()) {
        showFailure(lent.failure());
        return std::nullopt;
    }
    return lent.value();
}

void Quillmere::ActionLend()
{
    const QString caption = tr("Lend");
    QStringList borrowers;
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        const std::optional<bool> lent = lentAfterLeaving(caption);
        if (!lent)
            return;
        if (*lent) {
            NoticeBox::show(this, caption,
                            tr("\u201c%1\u201d is already lent out. Mark it returned first "
                               "(Record, Returned), then lend it again.")
                                .arg(editedTitle()));
            return;
        }
        borrowers = store.borrowers();
    }
    const QString title = editedTitle();
    LendDialog dialog(title, borrowers, this);
    if (dialog.run() != QDialog::Accepted)
        return;
    const CatalogueConnection action;
    const Outcome<BookStore::LoanState> lent =
        editing.lendBook(title, dialog.borrower(), dialog.dateLent(), dialog.condition());
    if (!lent.ok()) {
        showFailure(lent.failure());
        return;
    }
    switch (lent.value()) {
    case BookStore::LoanState::Done:
        reloadAfterLoanWrite();
        StatusNotes::show(statusBar(), tr("Lent to %1: %2")
                                           .arg(dialog.borrower(), StatusNotes::shortTitle(title)));
        break;
    case BookStore::LoanState::AlreadyLent:
        NoticeBox::show(this, caption,
                        tr("\u201c%1\u201d is already lent out. Mark it returned first "
                           "(Record, Returned), then lend it again.")
                            .arg(title));
        break;
    case BookStore::LoanState::NoBook:
    case BookStore::LoanState::NotLent:
        NoticeBox::show(this, caption,
                        tr("\u201c%1\u201d is no longer in the catalogue: another program "
                           "deleted it.")
                            .arg(title));
        break;
    }
}

void Quillmere::ActionReturned()
{
    const QString caption = tr("Returned");
    const QString notLent = tr("\u201c%1\u201d is not lent out: there is no loan to mark returned.");
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        const std::optional<bool> lent = lentAfterLeaving(caption);
        if (!lent)
            return;
        if (!*lent) {
            NoticeBox::show(this, caption, notLent.arg(editedTitle()));
            return;
        }
    }
    const QString title = editedTitle();
    const std::optional<QString> condition = ReturnQuestion::ask(this, 1);
    if (!condition)
        return;
    const CatalogueConnection action;
    UndoHistory::Rows written;
    const Outcome<BookStore::LoanState> returned =
        editing.returnBook(title, LoanDate::write(LoanDate::today()), *condition, &written);
    if (!returned.ok()) {
        showFailure(returned.failure());
        return;
    }
    if (returned.value() != BookStore::LoanState::Done) {
        NoticeBox::show(this, caption, notLent.arg(title));
        return;
    }
    reloadAfterLoanWrite(&written);
    if (loansWindow) {
        QVector<qlonglong> loanIds;
        for (const UndoHistory::Row &row : qAsConst(written))
            loanIds << row.id;
        loansWindow->loansReturned(loanIds);
    }
    StatusNotes::show(statusBar(), tr("Returned: %1").arg(StatusNotes::shortTitle(title)));
}
