#include "forms/loans/loanswindow.h"
#include "core/settings/systemmessages.h"

#include "core/store/cataloguechanges.h"
#include "core/formats/csvformat.h"
#include "core/formats/csvtable.h"
#include "core/model/loandate.h"
#include "core/loans/openloans.h"
#include "core/settings/programsettings.h"
#include "forms/catalogue/noticebox.h"
#include "forms/common/failurebox.h"
#include "forms/loans/loansmodel.h"
#include "forms/print/printdialogseam.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QPrinter>
#include <QSaveFile>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <iterator>

namespace {

LoansWindow::FileChooser fileChooser;

QString chooseFile(QWidget *parent, const QString &suggested)
{
    if (fileChooser)
        return fileChooser(parent, suggested);
    return QFileDialog::getSaveFileName(parent, LoansWindow::tr("Export the loans shown"),
                                        suggested,
                                        LoansWindow::tr("Spreadsheet (CSV) (*.csv)"));
}

ReturnQuestion::Handler returnHandler;

const char *const ExportFileName = "open-loans.csv";

} // namespace

namespace ReturnQuestion {

std::optional<QString> ask(QWidget *parent, int count)
{
    const QString title = LoansWindow::tr("Returned");
    const QString text =
        count == 1 ? LoansWindow::tr("Condition when returned (may stay empty):")
                   : LoansWindow::tr("Condition of the %1 books when returned (may stay empty):")
                         .arg(count);
    if (returnHandler)
        return returnHandler(parent, title, text);
    bool ok = false;
    const QString condition =
        QInputDialog::getText(parent, title, text, QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return condition;
}

void setHandler(Handler handler)
{
    returnHandler = std::move(handler);
}

} // namespace ReturnQuestion

void LoansWindow::setFileChooser(FileChooser chooser)
{
    fileChooser = std::move(chooser);
}

LoansWindow::LoansWindow(QWidget *parent) : QDialog(parent), m_model(new LoansModel(this))
{
    ui.setupUi(this);
    m_built = true;
    ui.treeView_Loans->setModel(m_model);
    ui.treeView_Loans->sortByColumn(LoanTable::DateColumn, Qt::AscendingOrder);
    ui.treeView_Loans->header()->setSectionResizeMode(QHeaderView::Interactive);
    sizeColumns();
    ui.lineEdit_Filter->installEventFilter(this);
    // Queued: the window reads the catalogue once the action that wrote it is over.
    connect(CatalogueChanges::instance(), &CatalogueChanges::written, this,
            &LoansWindow::refreshIfChanged, Qt::QueuedConnection);
    refresh();
}

LoansWindow::~LoansWindow() = default;

void LoansWindow::refresh()
{
    const QVector<qlonglong> selected = selectedLoanIds();
    const QModelIndex current = ui.treeView_Loans->currentIndex();
    const int currentRow = current.parent().isValid() ? current.parent().row() : current.row();
    const qlonglong currentLoan = current.data(LoansModel::LoanIdRole).toLongLong();

    Outcome<OpenLoans::Listing> listing = OpenLoans::read();
    if (!listing.ok()) {
        // Said in the status line, not in a box: a box would take the focus and bring the
        // window back to the front, which reads again.
        m_readFailed = true;
        m_stamp = CatalogueStamp::read();
        m_model->setLoans({}, LoanDate::today(), ProgramSettings().loanPeriod());
        ui.label_Status->setText(tr("The loans could not be read: %1").arg(listing.failure().text));
        return;
    }
    m_readFailed = false;
    m_stamp = listing.value().stamp;
    m_model->setLoans(std::move(listing.value().loans), LoanDate::today(),
                      ProgramSettings().loanPeriod());
    reselect(selected, currentRow, currentLoan);
}

void LoansWindow::reselect(const QVector<qlonglong> &selected, int currentRow,
                           qlonglong currentLoan)
{
    expandGroups();

    // The same loans stay selected; when they went (returned), the row in their place.
    QItemSelection selection;
    for (qlonglong id : selected) {
        const QModelIndex index = m_model->indexOfLoan(id);
        if (index.isValid())
            selection.select(index, index.sibling(index.row(), LoanTable::ColumnCount - 1));
    }
    QModelIndex next = m_model->indexOfLoan(currentLoan);
    if (!next.isValid() && currentRow >= 0 && m_model->rowCount() > 0)
        next = m_model->index(std::min(currentRow, m_model->rowCount() - 1), 0);
    if (next.isValid()) {
        ui.treeView_Loans->selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
        if (selection.isEmpty())
            selection.select(next, next.sibling(next.row(), LoanTable::ColumnCount - 1));
    }
    ui.treeView_Loans->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    showStatus();
}

void LoansWindow::refreshIfChanged()
{
    // The loan period set in Settings and the date count as changes too.
    const CatalogueStamp now = CatalogueStamp::read();
    if (m_readFailed || now != m_stamp || !now.isValid()
        || ProgramSettings().loanPeriod() != m_model->table().period()
        || LoanDate::today() != m_model->table().today())
        refresh();
}

void LoansWindow::setFilter(const QString &text)
{
    m_model->setFilter(text);
    expandGroups();
    showStatus();
}

void LoansWindow::setGrouped(bool grouped)
{
    m_model->setGrouped(grouped);
    ui.treeView_Loans->setRootIsDecorated(grouped);
    expandGroups();
}

// A borrower's row spans the columns, so the name and the counts show whole.
void LoansWindow::expandGroups()
{
    if (!m_model->isGrouped())
        return;
    for (int row = 0; row < m_model->rowCount(); ++row)
        ui.treeView_Loans->setFirstColumnSpanned(row, QModelIndex(), true);
    ui.treeView_Loans->expandAll();
}

void LoansWindow::showStatus()
{
    if (m_readFailed)
        return;
    const LoanTable &table = m_model->table();
    const int lent = table.loans().size();
    QString text = table.period() > 0
                       ? tr("Books lent: %1, overdue: %2 (loan period: %3)")
                             .arg(lent)
                             .arg(table.overdueCount())
                             .arg(tr("%Ln days", nullptr, table.period()))
                       : tr("Books lent: %1 (overdue marking is off)").arg(lent);
    if (table.shown().size() != lent)
        text += QStringLiteral(" \u2014 ") + tr("shown: %1").arg(table.shown().size());
    ui.label_Status->setText(text);
}

QVector<qlonglong> LoansWindow::selectedLoanIds() const
{
    QVector<qlonglong> ids;
    for (const QModelIndex &index : ui.treeView_Loans->selectionModel()->selectedRows()) {
        for (int loan : m_model->loansAt(index)) {
            const qlonglong id = m_model->table().loans().at(loan).id;
            if (!ids.contains(id))
                ids << id;
        }
    }
    return ids;
}

void LoansWindow::openBook(const QModelIndex &index)
{
    const QVariant bookId = index.data(LoansModel::BookIdRole);
    if (bookId.isValid())
        emit bookChosen(bookId.toLongLong());
}

void LoansWindow::returnSelected()
{
    const QVector<qlonglong> ids = selectedLoanIds();
    if (ids.isEmpty()) {
        NoticeBox::show(this, tr("Returned"), tr("Select the loans that came back first."));
        return;
    }
    const std::optional<QString> condition = ReturnQuestion::ask(this, ids.size());
    if (!condition || !m_returnHandler)
        return;
    if (!m_returnHandler(ids, *condition) || !loansReturned(ids))
        refresh();
    ui.treeView_Loans->setFocus();
}

bool LoansWindow::loansReturned(const QVector<qlonglong> &loanIds)
{
    // When the return was the only write since the loans were read, the rows left are
    // exactly what reading them again would give: the returned ones are taken out.
    const CatalogueChanges::Write &last = CatalogueChanges::instance()->lastWrite();
    if (m_readFailed || !last.alone || last.before != m_stamp || !last.after.isValid()
        || LoanDate::today() != m_model->table().today()
        || ProgramSettings().loanPeriod() != m_model->table().period())
        return false;
    const QVector<qlonglong> selected = selectedLoanIds();
    const QModelIndex current = ui.treeView_Loans->currentIndex();
    const int currentRow = current.parent().isValid() ? current.parent().row() : current.row();
    const qlonglong currentLoan = current.data(LoansModel::LoanIdRole).toLongLong();
    m_stamp = last.after;
    m_model->removeLoans(loanIds);
    reselect(selected, currentRow, currentLoan);
    return true;
}

QVector<QStringList> LoansWindow::shownRows() const
{
    QVector<QStringList> rows;
    for (int loan : m_model->shownLoans())
        rows << m_model->table().texts(loan);
    return rows;
}

// The list as shown, the borrowers' rows included when grouped; overdue loans are marked
// in words too, for a printer without colour.
QString LoansWindow::shownHtml() const
{
    const LoanTable &table = m_model->table();
    QString html = QStringLiteral("<html><body><h2>%1</h2><p>%2</p>"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>")
                       .arg(tr("Loans on %1").arg(LoanDate::write(LoanDate::today())).toHtmlEscaped(),
                            ui.label_Status->text().toHtmlEscaped());
    for (int column = 0; column < LoanTable::ColumnCount; ++column)
        html += QStringLiteral("<th>%1</th>").arg(LoanTable::caption(column).toHtmlEscaped());
    html += QLatin1String("</tr>");
    auto addLoan = [&](int loan) {
        const bool overdue = table.isOverdue(loan);
        html += QLatin1String(overdue ? "<tr style=\"color:#b00020\">" : "<tr>");
        const QStringList texts = table.texts(loan);
        for (int column = 0; column < texts.size(); ++column) {
            QString text = texts[column].toHtmlEscaped();
            if (overdue && column == LoanTable::DaysColumn)
                text = QStringLiteral("<b>%1 (%2)</b>").arg(text, tr("overdue").toHtmlEscaped());
            html += QStringLiteral("<td>%1</td>").arg(text);
        }
        html += QLatin1String("</tr>");
    };
    if (m_model->isGrouped()) {
        for (const LoanTable::Group &group : table.groups()) {
            html += QStringLiteral("<tr><td colspan=\"%1\"><b>%2</b></td></tr>")
                        .arg(LoanTable::ColumnCount)
                        .arg(LoansModel::groupText(group).toHtmlEscaped());
            for (int loan : group.loans)
                addLoan(loan);
        }
    } else {
        for (int loan : table.shown())
            addLoan(loan);
    }
    html += QLatin1String("</table></body></html>");
    return html;
}

void LoansWindow::printShown()
{
    QPrinter printer(QPrinter::ScreenResolution);
    if (!PrintDialogSeam::run(printer, this))
        return;
    QTextDocument document;
    document.setHtml(shownHtml());
    document.print(&printer);
}

void LoansWindow::exportShown()
{
    const QString path =
        chooseFile(this, QDir::current().absoluteFilePath(QLatin1String(ExportFileName)));
    if (path.isEmpty())
        return;
    QStringList header;
    for (int column = 0; column < LoanTable::ColumnCount; ++column)
        header << LoanTable::caption(column);
    const QByteArray bytes =
        CsvTable::write(header, shownRows(), CsvFormat::defaultDelimiter(QLocale()));
    // Written whole under a temporary name and renamed: a failure leaves no partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        FailureBox::show(this, tr("Export failed"), SystemMessages::fileError(file));
        return;
    }
    NoticeBox::show(this, tr("Export"),
                    tr("The loans shown were exported to %1").arg(QDir::toNativeSeparators(path)));
}

// The columns keep their proportions in characters of the window's font, each at least as
// wide as its caption; the window is made wide enough for the last caption whole, which
// takes the room left.
void LoansWindow::sizeColumns()
{
    // Borrower, title, date lent, days out.
    const int characters[] = {28, 37, 21, 18};
    QHeaderView *header = ui.treeView_Loans->header();
    const int character = header->fontMetrics().averageCharWidth();
    int total = 0;
    for (int column = 0; column < LoanTable::ColumnCount; ++column) {
        const int chosen = column < int(std::size(characters)) ? characters[column] * character : 0;
        const int width = qMax(chosen, header->sectionSizeHint(column));
        if (column < LoanTable::ColumnCount - 1)
            header->resizeSection(column, width);
        total += width;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    if (layout())
        layout()->getContentsMargins(&left, &top, &right, &bottom);
    const int needed = total + left + right + 2 * ui.treeView_Loans->frameWidth() +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ui.treeView_Loans);
    if (width() < needed)
        resize(needed, height());
}

void LoansWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshIfChanged();
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        emit m_model->headerDataChanged(Qt::Horizontal, 0, LoanTable::ColumnCount - 1);
        showStatus();
        sizeColumns();
    }
    if (event->type() == QEvent::FontChange && m_built)
        sizeColumns();
    QDialog::changeEvent(event);
}

// Enter in the filter goes to the list instead of pressing Returned.
bool LoansWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.lineEdit_Filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui.treeView_Loans->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
