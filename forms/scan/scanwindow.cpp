#include "forms/scan/scanwindow.h"

#include "core/books/booksession.h"

#include "core/settings/programsettings.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

enum LogColumn { IsbnColumn = 0, HappenedColumn = 1, TitleColumn = 2, LogColumns = 3 };

std::function<void()> &beeper()
{
    static std::function<void()> beep = [] { QApplication::beep(); };
    return beep;
}

// Enter in the field is the field's: a dialog would also press its default button.
class EnterStays : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                QMetaObject::invokeMethod(parent(), "enterCode", Qt::DirectConnection);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QString shownTitle(const QString &title)
{
    return title.simplified();
}

} // namespace

void ScanWindow::setBeeper(std::function<void()> beep)
{
    beeper() = beep ? std::move(beep) : [] { QApplication::beep(); };
}

ScanWindow::ScanWindow(BookSession &session, QWidget *parent)
    : QDialog(parent), m_scan(session.startScan())
{
    ui.setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose, false);
    ui.lineEdit_Isbn->installEventFilter(new EnterStays(this));
    ui.frame_Duplicate->hide();
    ui.tableWidget_Log->setColumnCount(LogColumns);
    ui.tableWidget_Log->horizontalHeader()->setSectionResizeMode(IsbnColumn, QHeaderView::ResizeToContents);
    ui.tableWidget_Log->horizontalHeader()->setSectionResizeMode(HappenedColumn, QHeaderView::Interactive);
    ui.tableWidget_Log->setColumnWidth(HappenedColumn, 260);
    fillChoices();
    connect(ui.pushButton_AddCopy, &QPushButton::clicked, this, [this] { settle(IsbnScan::Choice::AddCopy); });
    connect(ui.pushButton_Open, &QPushButton::clicked, this, [this] { settle(IsbnScan::Choice::Open); });
    connect(ui.pushButton_Skip, &QPushButton::clicked, this, [this] { settle(IsbnScan::Choice::Skip); });
    connect(ui.comboBox_Default, QOverload<int>::of(&QComboBox::activated), this, [this](int choice) {
        ProgramSettings settings;
        settings.setScanDuplicateChoice(choice);
        settings.save();
    });
    connect(ui.tableWidget_Log, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QTableWidgetItem *item = ui.tableWidget_Log->item(row, IsbnColumn);
        const qint64 bookId = item ? item->data(Qt::UserRole).toLongLong() : 0;
        if (bookId > 0)
            emit bookChosen(bookId);
    });
    connect(ui.pushButton_Close, &QPushButton::clicked, this, &QDialog::close);
    showSession();
}

void ScanWindow::fillChoices()
{
    ui.comboBox_Default->clear();
    ui.comboBox_Default->addItems({tr("add a copy"), tr("open the book"), tr("skip it")});
    ui.comboBox_Default->setCurrentIndex(ProgramSettings().scanDuplicateChoice());
    ui.tableWidget_Log->setHorizontalHeaderLabels({tr("ISBN"), tr("What happened"), tr("Title")});
}

void ScanWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui.lineEdit_Isbn->setFocus();
}

void ScanWindow::enterCode()
{
    const QString code = ui.lineEdit_Isbn->text();
    const bool empty = code.trimmed().isEmpty();
    // The book waiting takes the choice set in the window: Enter alone, or the next code.
    if (m_waiting)
        settle(IsbnScan::Choice(ui.comboBox_Default->currentIndex()));
    if (empty) {
        ui.lineEdit_Isbn->clear();
        return;
    }
    const IsbnScan::Entry entry = m_scan.enter(code);
    log(entry);
    showLast(entry);
    switch (entry.result) {
    case IsbnScan::Result::Refused:
    case IsbnScan::Result::Failed:
        beeper()();
        readyForNext(true);
        break;
    case IsbnScan::Result::Duplicate:
        m_waiting = entry;
        ui.label_Duplicate->setText(
            tr("Already in the catalogue: \u00ab%1\u00bb (copies: %2)")
                .arg(shownTitle(entry.title), entry.amount.trimmed().isEmpty() ? QStringLiteral("1")
                                                                            : entry.amount.trimmed()));
        ui.frame_Duplicate->show();
        readyForNext(false);
        break;
    case IsbnScan::Result::Added:
        emit bookWritten(entry.bookId);
        readyForNext(false);
        break;
    default:
        readyForNext(false);
        break;
    }
    showSession();
}

void ScanWindow::settle(IsbnScan::Choice choice)
{
    if (!m_waiting)
        return;
    const IsbnScan::Entry waiting = *m_waiting;
    m_waiting.reset();
    ui.frame_Duplicate->hide();
    const IsbnScan::Entry entry = m_scan.settle(waiting, choice);
    log(entry);
    showLast(entry);
    if (entry.result == IsbnScan::Result::Failed)
        beeper()();
    if (entry.result == IsbnScan::Result::CopyAdded)
        emit bookWritten(entry.bookId);
    if (entry.result == IsbnScan::Result::Opened)
        emit bookChosen(entry.bookId);
    showSession();
    ui.lineEdit_Isbn->setFocus();
}

// A refused code stays, selected, so the next one replaces it; otherwise the field is
// empty for the next.
void ScanWindow::readyForNext(bool keepCode)
{
    if (keepCode)
        ui.lineEdit_Isbn->selectAll();
    else
        ui.lineEdit_Isbn->clear();
    ui.lineEdit_Isbn->setFocus();
}

QString ScanWindow::happened(const IsbnScan::Entry &entry) const
{
    switch (entry.result) {
    case IsbnScan::Result::Added:
        return tr("added");
    case IsbnScan::Result::CopyAdded:
        return tr("copy added (copies: %1)").arg(entry.amount);
    case IsbnScan::Result::Opened:
        return tr("already there, opened");
    case IsbnScan::Result::Skipped:
        return tr("already there, skipped");
    case IsbnScan::Result::Duplicate:
        return tr("already there: add a copy, open it or skip?");
    case IsbnScan::Result::Refused:
        return tr("refused: %1").arg(entry.detail);
    case IsbnScan::Result::Failed:
        return tr("not stored: %1").arg(entry.detail);
    }
    return QString();
}

void ScanWindow::log(const IsbnScan::Entry &entry)
{
    QTableWidget *table = ui.tableWidget_Log;
    // A settled duplicate takes the line it had while it waited.
    const bool settled = entry.result != IsbnScan::Result::Duplicate && table->rowCount() > 0 &&
                         table->item(0, IsbnColumn)->data(Qt::UserRole + 1).toBool();
    if (!settled)
        table->insertRow(0);
    const QString isbn = entry.isbn.isEmpty() ? entry.code : entry.isbn;
    auto *isbnItem = new QTableWidgetItem(isbn);
    isbnItem->setData(Qt::UserRole, entry.bookId);
    isbnItem->setData(Qt::UserRole + 1, entry.result == IsbnScan::Result::Duplicate);
    table->setItem(0, IsbnColumn, isbnItem);
    table->setItem(0, HappenedColumn, new QTableWidgetItem(happened(entry)));
    table->item(0, HappenedColumn)->setToolTip(happened(entry));
    table->setItem(0, TitleColumn, new QTableWidgetItem(shownTitle(entry.title)));
    table->scrollToTop();
}

// The last line, said in full above the log.
void ScanWindow::showLast(const IsbnScan::Entry &entry)
{
    QString line;
    switch (entry.result) {
    case IsbnScan::Result::Refused:
        line = entry.detail;
        break;
    case IsbnScan::Result::Failed:
        line = tr("%1: not stored — %2").arg(entry.isbn.isEmpty() ? entry.code : entry.isbn, entry.detail);
        break;
    default:
        line = QStringLiteral("%1: %2").arg(entry.isbn, happened(entry));
        break;
    }
    ui.label_Result->setText(line);
}

void ScanWindow::showSession()
{
    ui.label_Session->setText(tr("%1 added, %2 copies, %3 refused in this session")
                                  .arg(m_scan.added())
                                  .arg(m_scan.copies())
                                  .arg(m_scan.refused()));
}

void ScanWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        const int choice = ui.comboBox_Default->currentIndex();
        fillChoices();
        ui.comboBox_Default->setCurrentIndex(choice);
        showSession();
    }
    QDialog::changeEvent(event);
}
