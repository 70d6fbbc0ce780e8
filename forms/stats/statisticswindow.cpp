#include "forms/stats/statisticswindow.h"

#include "core/model/loandate.h"
#include "core/settings/programsettings.h"
#include "core/settings/systemmessages.h"
#include "core/stats/statisticsrunner.h"
#include "core/store/cataloguechanges.h"
#include "forms/common/failurebox.h"
#include "forms/print/printdialogseam.h"
#include "forms/stats/chartpage.h"

#include <QApplication>
#include <QChartView>
#include <QTableView>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>
#include <QTimer>

using namespace CatalogueStatistics;

namespace {

StatisticsWindow::FileChooser fileChooser;

// How often the window looks at the catalogue's stamp for another program's writes.
constexpr int WatchIntervalMs = 2000;

QString chooseFile(QWidget *parent, const QString &suggested)
{
    if (fileChooser)
        return fileChooser(parent, suggested);
    return QFileDialog::getSaveFileName(parent, StatisticsWindow::tr("Save chart"), suggested,
                                        StatisticsWindow::tr("PNG image (*.png);;SVG drawing (*.svg)"));
}

struct ChartDescription
{
    Chart chart;
    ChartPage::Kind kind;
    const char *tab;
    const char *title;
    const char *fileName;
};

const ChartDescription Charts[ChartCount] = {
    {Genres, ChartPage::HorizontalBars, QT_TRANSLATE_NOOP("StatisticsWindow", "&Genres"),
     QT_TRANSLATE_NOOP("StatisticsWindow", "Books by genre"), "genres"},
    {Decades, ChartPage::VerticalBars, QT_TRANSLATE_NOOP("StatisticsWindow", "&Decades"),
     QT_TRANSLATE_NOOP("StatisticsWindow", "Books by decade of publication"), "decades"},
    {Languages, ChartPage::HorizontalBars, QT_TRANSLATE_NOOP("StatisticsWindow", "&Languages"),
     QT_TRANSLATE_NOOP("StatisticsWindow", "Books by language"), "languages"},
    {Publishers, ChartPage::HorizontalBars, QT_TRANSLATE_NOOP("StatisticsWindow", "P&ublishers"),
     QT_TRANSLATE_NOOP("StatisticsWindow", "Books by publisher"), "publishers"},
    {LoansPerMonth, ChartPage::Line, QT_TRANSLATE_NOOP("StatisticsWindow", "L&oans"),
     QT_TRANSLATE_NOOP("StatisticsWindow", "Loans per month"), "loans"},
    {Borrowers, ChartPage::HorizontalBars, QT_TRANSLATE_NOOP("StatisticsWindow", "&Borrowers"),
     QT_TRANSLATE_NOOP("StatisticsWindow", "Borrowers with most loans"), "borrowers"},
};

QString translated(const char *text)
{
    return QCoreApplication::translate("StatisticsWindow", text);
}

} // namespace

void StatisticsWindow::setFileChooser(FileChooser chooser)
{
    fileChooser = std::move(chooser);
}

StatisticsWindow::StatisticsWindow(QWidget *parent)
    : QDialog(parent), m_runner(new StatisticsRunner(this)), m_watch(new QTimer(this))
{
    ui.setupUi(this);
    // The figures stay beside their captions; the room left goes to the right.
    ui.gridLayout_Totals->setColumnStretch(ui.gridLayout_Totals->columnCount(), 1);
    for (const ChartDescription &description : Charts) {
        auto *page = new ChartPage(description.chart, description.kind);
        page->setObjectName(QStringLiteral("chart_%1").arg(QLatin1String(description.fileName)));
        connect(page, &ChartPage::barChosen, this, [this](Chart chart, const QString &key, const QString &label) {
            emit booksChosen(chart, key, this->description(chart, label));
        });
        m_pages << page;
        ui.tabWidget_Charts->addTab(page, translated(description.tab));
    }
    // The table is one key away from the chart, and back.
    auto *tableKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(tableKey, &QShortcut::activated, ui.pushButton_Table, &QPushButton::toggle);
    connect(ui.pushButton_Table, &QPushButton::toggled, this, &StatisticsWindow::setTableShown);
    connect(ui.tabWidget_Charts, &QTabWidget::currentChanged, this,
            [this] { setTableShown(ui.pushButton_Table->isChecked()); });
    connect(ui.pushButton_Save, &QPushButton::clicked, this, &StatisticsWindow::saveChart);
    connect(ui.pushButton_Copy, &QPushButton::clicked, this, &StatisticsWindow::copyChart);
    connect(ui.pushButton_Print, &QPushButton::clicked, this, &StatisticsWindow::printCharts);
    connect(m_runner, &StatisticsRunner::counted, this, &StatisticsWindow::showCount);
    // Queued: counted again once the action that wrote is over.
    connect(CatalogueChanges::instance(), &CatalogueChanges::written, this,
            &StatisticsWindow::refreshIfChanged, Qt::QueuedConnection);
    connect(m_watch, &QTimer::timeout, this, &StatisticsWindow::refreshIfChanged);
    m_watch->start(WatchIntervalMs);
    refresh();
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::refresh()
{
    ui.label_Status->setText(tr("Counting…"));
    m_runner->request(LoanDate::today(), ProgramSettings().loanPeriod());
}

bool StatisticsWindow::isCounting() const
{
    return m_runner->isBusy();
}

void StatisticsWindow::refreshIfChanged()
{
    if (m_runner->isBusy())
        return;
    const CatalogueStamp now = CatalogueStamp::read();
    const bool unchanged = now.isValid() ? now == m_runner->stamp()
                                         : !m_runner->stamp().isValid() && m_counted && m_failure.isEmpty();
    if (!unchanged || !m_counted || LoanDate::today() != m_figures.today
        || ProgramSettings().loanPeriod() != m_figures.loanPeriod)
        refresh();
}

void StatisticsWindow::showCount(const Figures &figures, const QString &failure)
{
    m_counted = true;
    m_failure = failure;
    if (failure.isEmpty())
        m_figures = figures;
    else
        m_figures = Figures();
    showFigures();
    emit counted();
}

void StatisticsWindow::showFigures()
{
    const QLocale here = locale();
    const std::pair<QLabel *, qint64> totals[] = {
        {ui.label_Books, m_figures.books},           {ui.label_Copies, m_figures.copies},
        {ui.label_Pages, m_figures.pages},           {ui.label_Authors, m_figures.authors},
        {ui.label_Publishers, m_figures.publishers}, {ui.label_LentOut, m_figures.lentOut},
        {ui.label_Overdue, m_figures.overdue}};
    for (const auto &total : totals)
        total.first->setText(m_counted && m_failure.isEmpty() ? here.toString(total.second) : QString());
    if (!m_failure.isEmpty())
        ui.label_Status->setText(tr("The statistics could not be counted: %1").arg(m_failure));
    else if (m_counted)
        ui.label_Status->setText(tr("Click a bar, or press Enter on a row of the table, to list its books."));

    auto groupsNote = [&](const Groups &groups) {
        QStringList parts;
        if (groups.other)
            parts << tr("Other: %1").arg(here.toString(groups.other));
        if (groups.blank)
            parts << tr("Not given: %1").arg(here.toString(groups.blank));
        return parts.join(QStringLiteral(" · "));
    };
    for (ChartPage *page : m_pages) {
        const Chart chart = page->chart();
        QString note;
        switch (chart) {
        case Genres:
            note = groupsNote(m_figures.genres);
            break;
        case Languages:
            note = groupsNote(m_figures.languages);
            break;
        case Publishers:
            note = groupsNote(m_figures.publisherGroups);
            break;
        case Decades:
            if (m_figures.undated)
                note = tr("Books with no year in their publication date: %1").arg(here.toString(m_figures.undated));
            break;
        case LoansPerMonth:
        case Borrowers:
        case ChartCount:
            break;
        }
        page->setBars(translated(Charts[chart].title), m_figures.bars(chart), note);
    }
}

QString StatisticsWindow::description(Chart chart, const QString &label) const
{
    switch (chart) {
    case Genres:
        return tr("Genre: %1").arg(label);
    case Decades:
        return tr("Published in the %1s").arg(label);
    case Languages:
        return tr("Language: %1").arg(label);
    case Publishers:
        return tr("Publisher: %1").arg(label);
    case LoansPerMonth:
        return tr("Lent in %1").arg(label);
    case Borrowers:
        return tr("Borrowed by %1").arg(label);
    case ChartCount:
        break;
    }
    return label;
}

ChartPage *StatisticsWindow::page(Chart chart) const
{
    return m_pages.value(chart);
}

ChartPage *StatisticsWindow::currentPage() const
{
    return qobject_cast<ChartPage *>(ui.tabWidget_Charts->currentWidget());
}

void StatisticsWindow::setTableShown(bool shown)
{
    if (ui.pushButton_Table->isChecked() != shown)
        ui.pushButton_Table->setChecked(shown);
    ChartPage *current = currentPage();
    for (ChartPage *page : m_pages)
        page->setTableShown(shown);
    if (current && isVisible()) {
        if (shown)
            current->tableView()->setFocus();
        else
            current->chartView()->setFocus();
    }
}

void StatisticsWindow::saveChart()
{
    ChartPage *current = currentPage();
    if (!current)
        return;
    const QString suggested =
        QDir::current().absoluteFilePath(QLatin1String(Charts[current->chart()].fileName) + QLatin1String(".png"));
    const QString path = chooseFile(this, suggested);
    if (path.isEmpty())
        return;
    bool saved = false;
    QString why;
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        saved = current->saveSvg(path);
    } else {
        QImageWriter writer(path, "png");
        saved = writer.write(current->image());
        why = writer.errorString();
    }
    if (!saved)
        FailureBox::show(this, tr("Save failed"),
                         tr("The chart could not be saved to %1.").arg(QDir::toNativeSeparators(path))
                             + (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
}

void StatisticsWindow::copyChart()
{
    if (ChartPage *current = currentPage())
        QApplication::clipboard()->setImage(current->image());
}

QString StatisticsWindow::totalsText() const
{
    QStringList parts;
    const std::pair<QLabel *, QLabel *> totals[] = {
        {ui.label_BooksCaption, ui.label_Books},           {ui.label_CopiesCaption, ui.label_Copies},
        {ui.label_PagesCaption, ui.label_Pages},           {ui.label_AuthorsCaption, ui.label_Authors},
        {ui.label_PublishersCaption, ui.label_Publishers}, {ui.label_LentOutCaption, ui.label_LentOut},
        {ui.label_OverdueCaption, ui.label_Overdue}};
    for (const auto &total : totals)
        parts << total.first->text() + QLatin1Char(' ') + total.second->text();
    return parts.join(QStringLiteral("   "));
}

// Every chart on a page of its own, the totals above the first.
void StatisticsWindow::printCharts()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!PrintDialogSeam::run(printer, this))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        FailureBox::show(this, tr("Printing failed"), tr("The printer could not be started."));
        return;
    }
    const QRectF pageArea(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    bool first = true;
    for (ChartPage *page : m_pages) {
        QRectF area = pageArea;
        if (first) {
            const QRectF textArea(area.topLeft(), QSizeF(area.width(), area.height() / 10));
            painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             windowTitle() + QLatin1Char('\n') + totalsText());
            area.setTop(textArea.bottom());
        } else {
            printer.newPage();
        }
        first = false;
        page->render(painter, QRectF(area.topLeft(), QSizeF(area.width(), area.height() / 2)));
    }
    painter.end();
}

void StatisticsWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshIfChanged();
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        for (int i = 0; i < m_pages.size(); ++i)
            ui.tabWidget_Charts->setTabText(i, translated(Charts[m_pages[i]->chart()].tab));
        if (m_runner->isBusy())
            ui.label_Status->setText(tr("Counting…"));
        showFigures();
    }
    QDialog::changeEvent(event);
}
