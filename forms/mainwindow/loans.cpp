// The lending register from the main window: the Loans window, and lending and returning
// the book in the form. Every write goes the way of the other actions: what the user
// changed in the form is stored first, then the session writes the loan and says what the
// form is to show.
#include "forms/mainwindow/quillmere.h"

#include "core/store/catalogue.h"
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
    const BookSession::LoanWrite returned = session.returnLoans(formEdit(), loanIds, condition);
    if (!returned.ok()) {
        showFailure(*returned.failure);
        return false;
    }
    showAfterLoanWrite(returned);
    return true;
}

void Quillmere::showAfterLoanWrite(const BookSession::LoanWrite &write)
{
    switch (write.form) {
    case BookSession::FormAfter::Keep:
        return;
    case BookSession::FormAfter::Mend:
        if (showLoanRows(write))
            return;
        break;
    case BookSession::FormAfter::Reload:
        break;
    }
    if (!ReadRec())
        ShowRecPos();
}

// The loan rows the write left, put into the loans table where it shows them; false when
// it does not show one of them, and the form is to be read again.
bool Quillmere::showLoanRows(const BookSession::LoanWrite &write)
{
    QTableWidget *loans = detailTable(LoansTable);
    QVector<int> shownAt;
    for (const DetailRow &row : write.mended) {
        int shown = -1;
        for (int at = 0; at < loans->rowCount() && shown < 0; ++at) {
            const QTableWidgetItem *idItem = loans->item(at, 0);
            if (idItem && idItem->data(Qt::UserRole).toLongLong() == row.id)
                shown = at;
        }
        if (shown < 0)
            return false;
        shownAt << shown;
    }
    for (int i = 0; i < write.mended.size(); ++i) {
        const QStringList &texts = write.mended[i].texts;
        for (int text = 0; text < texts.size(); ++text) {
            QTableWidgetItem *cell = loans->item(shownAt[i], text + 2);
            if (!cell)
                loans->setItem(shownAt[i], text + 2, new QTableWidgetItem(texts[text]));
            else if (cell->text() != texts[text])
                cell->setText(texts[text]);
        }
    }
    session.mendedShown(write);
    return true;
}

// The book's title as loaded, or as typed when it had none.
QString Quillmere::editedTitle() const
{
    return session.title(ui.lineEdit_Tytul->text());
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
    if (!session.hasStoredBook()) {
        NoticeBox::show(this, caption, notStoredText());
        return std::nullopt;
    }
    if (!leaveBook(RecordEditing::Way::Move, true).goOn)
        return std::nullopt;
    const Outcome<bool> lent = session.isLent();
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
        borrowers = session.borrowers();
    }
    const QString title = editedTitle();
    LendDialog dialog(title, borrowers, this);
    if (dialog.run() != QDialog::Accepted)
        return;
    const CatalogueConnection action;
    const BookSession::LoanWrite lent = session.lend(formEdit(), title, dialog.borrower(),
                                                     dialog.dateLent(), dialog.condition());
    if (!lent.ok()) {
        showFailure(*lent.failure);
        return;
    }
    switch (lent.state) {
    case BookStore::LoanState::Done:
        showAfterLoanWrite(lent);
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
    const BookSession::LoanWrite returned = session.returnBook(formEdit(), title, *condition);
    if (!returned.ok()) {
        showFailure(*returned.failure);
        return;
    }
    if (returned.state != BookStore::LoanState::Done) {
        NoticeBox::show(this, caption, notLent.arg(title));
        return;
    }
    showAfterLoanWrite(returned);
    if (loansWindow) {
        QVector<qlonglong> loanIds;
        for (const UndoHistory::Row &row : returned.written)
            loanIds << row.id;
        loansWindow->loansReturned(loanIds);
    }
    StatusNotes::show(statusBar(), tr("Returned: %1").arg(StatusNotes::shortTitle(title)));
}
