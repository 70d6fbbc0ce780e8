#include "forms/loans/lenddialog.h"

#include "core/model/loandate.h"

#include <QCompleter>
#include <QPushButton>

namespace {

LendDialog::Runner runner;

} // namespace

LendDialog::LendDialog(const QString &title, const QStringList &borrowers, QWidget *parent)
    : QDialog(parent), m_title(title)
{
    ui.setupUi(this);
    ui.label_Book->setText(tr("Lend \u201c%1\u201d").arg(title));
    // Earlier borrowers complete as they are typed, wherever the typed text occurs.
    auto *completer = new QCompleter(borrowers, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    ui.lineEdit_Borrower->setCompleter(completer);
    ui.dateEdit_Lent->setDate(LoanDate::today());
    updateOk();
}

LendDialog::~LendDialog() = default;

QString LendDialog::borrower() const
{
    return ui.lineEdit_Borrower->text().trimmed();
}

QString LendDialog::dateLent() const
{
    return LoanDate::write(ui.dateEdit_Lent->date());
}

QString LendDialog::condition() const
{
    return ui.lineEdit_Condition->text();
}

int LendDialog::run()
{
    return runner ? runner(this) : exec();
}

void LendDialog::setRunner(Runner newRunner)
{
    runner = std::move(newRunner);
}

void LendDialog::updateOk()
{
    ui.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!borrower().isEmpty());
}

void LendDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        ui.label_Book->setText(tr("Lend \u201c%1\u201d").arg(m_title));
    }
    QDialog::changeEvent(event);
}
