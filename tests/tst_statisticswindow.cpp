// The Statistics window as a user works it: opened from the Catalogue menu, "Counting…"
// until its thread is done, totals in the locale's digits, each chart's figures as a table
// one key away, a chart saved as PNG and SVG, copied and printed, and another program's
// change counted once the window notices it.
#include "recordformtest.h"

#include "core/model/loandate.h"
#include "forms/print/printdialogseam.h"
#include "forms/stats/chartpage.h"
#include "forms/stats/statisticswindow.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QAbstractBarSeries>
#include <QChartView>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableView>

using namespace RecordForm;
using namespace CatalogueStatistics;

Q_DECLARE_METATYPE(CatalogueStatistics::Chart)

namespace {

const QDate Today(2026, 12, 15);

// `count` books: genre "Fantasy" for the first ones, "fantasy " for two, published 1999.
void addBooks(int count)
{
    Fixture::createCatalogue();
    Fixture::exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ?) "
                                 "INSERT INTO qmrmain (tytul, gatunek, rok_wyd, ilosc, wydawnictwo) "
                                 "SELECT 'Book ' || i, 'Fantasy', '1999', '1', 'Znak' FROM c"),
                  {count - 2});
    Fixture::addBook({{"tytul", "Other"}, {"gatunek", "fantasy "}, {"rok_wyd", "ok. 1900"}});
    Fixture::addBook({{"tytul", "Crime"}, {"gatunek", "Kryminał"}, {"rok_wyd", "?"}});
}

StatisticsWindow *openStatistics(Quillmere &w)
{
    QAction *action = w.findChild<QAction *>(QStringLiteral("actionStatistics"));
    if (!action)
        qFatal("no Statistics action");
    action->trigger();
    auto *window = w.findChild<StatisticsWindow *>();
    if (!window)
        qFatal("no Statistics window");
    return window;
}

QLabel *label(QWidget *window, const char *name)
{
    auto *found = window->findChild<QLabel *>(QLatin1String(name));
    if (!found)
        qFatal("no label %s", name);
    return found;
}

// Books of several genres, decades and publishers, spelled in several ways.
void addMixedBooks()
{
    Fixture::createCatalogue();
    const char *const books[][3] = {
        {"Fantasy", "1999", "Znak"},         {" fantasy", "1995", "znak "},    {"Kryminał", "1981-01-20", "Znak"},
        {"KRYMINAŁ ", "ok. 1900", "Prószyński"}, {"Poezja", "2001", "PRÓSZYŃSKI"}, {"Fantasy ", "b.d.", " Prószyński"},
        {"Kryminał", "1990", "Czarne"},       {"", "1998", "Czarne"},
    };
    for (const auto &book : books)
        Fixture::addBook({{"tytul", "t"}, {"gatunek", QString::fromUtf8(book[0])},
                          {"rok_wyd", QString::fromUtf8(book[1])}, {"wydawnictwo", QString::fromUtf8(book[2])}});
}

// Clicks the bar of this label in the chart with the mouse.
bool clickBar(ChartPage *page, const QString &label)
{
    QtCharts::QChart *chart = page->chartView()->chart();
    auto *axis = qobject_cast<QtCharts::QBarCategoryAxis *>(
        chart->axes(page->chart() == Decades ? Qt::Horizontal : Qt::Vertical).value(0));
    if (!axis || chart->series().isEmpty())
        return false;
    const int category = axis->categories().indexOf(label);
    if (category < 0)
        return false;
    auto *series = qobject_cast<QtCharts::QAbstractBarSeries *>(chart->series().first());
    const qreal value = series->barSets().first()->at(category) / 2;
    const QPointF inChart = page->chart() == Decades ? chart->mapToPosition(QPointF(category, value), series)
                                                     : chart->mapToPosition(QPointF(value, category), series);
    const QPoint inView = page->chartView()->mapFromScene(chart->mapToScene(inChart));
    QTest::mouseClick(page->chartView()->viewport(), Qt::LeftButton, Qt::NoModifier, inView);
    return true;
}

bool waitCounted(StatisticsWindow *window)
{
    return QTest::qWaitFor([&] { return !window->isCounting(); }, 20000);
}

struct ChosenFile
{
    explicit ChosenFile(const QString &path)
    {
        StatisticsWindow::setFileChooser([this, path](QWidget *, const QString &offered) {
            suggested = offered;
            return path;
        });
    }
    ~ChosenFile() { StatisticsWindow::setFileChooser({}); }
    QString suggested;
};

} // namespace

class TestStatisticsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { LoanDate::setToday(Today); }
    void cleanup()
    {
        LoanDate::setToday(QDate());
        QLocale::setDefault(QLocale::c());
    }

    void countsInItsThread_data();
    void countsInItsThread();
    void tableOneKeyAway();
    void chartsFollowThePalette();
    void saveChart_data();
    void saveChart();
    void copyAndPrint();
    void anotherProgramsChangeIsCounted();
    void clickedBarFiltersTheList_data();
    void clickedBarFiltersTheList();
};

void TestStatisticsWindow::countsInItsThread_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("books");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "1,204";
    QTest::newRow("Polish") << QLocale(QLocale::Polish, QLocale::Poland) << QString::fromUtf8("1\u00a0204");
}

void TestStatisticsWindow::countsInItsThread()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, books);
    QLocale::setDefault(locale);
    ScratchDir dir;
    addBooks(1204);
    Quillmere w;
    w.show();
    StatisticsWindow *window = openStatistics(w);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QVERIFY(window->isCounting());
    QCOMPARE(label(window, "label_Status")->text(), QString::fromUtf8("Counting…"));
    QVERIFY(waitCounted(window));
    QCOMPARE(label(window, "label_Books")->text(), books);
    QCOMPARE(label(window, "label_Copies")->text(), locale.toString(1202));
    QCOMPARE(label(window, "label_Publishers")->text(), QStringLiteral("1"));
    QVERIFY(!label(window, "label_Status")->text().contains(QString::fromUtf8("Counting…")));

    ChartPage *genres = window->page(Genres);
    QCOMPARE(genres->chartView()->accessibleName(), QStringLiteral("Books by genre"));
    QCOMPARE(genres->chartView()->chart()->title(), QStringLiteral("Books by genre"));
    ChartPage *decades = window->page(Decades);
    QCOMPARE(decades->noteLabel()->text(), QStringLiteral("Books with no year in their publication date: 1"));
    // Opening it again brings the same window forward.
    QCOMPARE(openStatistics(w), window);
    QCOMPARE(w.findChildren<StatisticsWindow *>().size(), 1);
}

void TestStatisticsWindow::tableOneKeyAway()
{
    ScratchDir dir;
    addBooks(10);
    Quillmere w;
    w.show();
    StatisticsWindow *window = openStatistics(w);
    QVERIFY(waitCounted(window));
    QVERIFY(QTest::qWaitForWindowActive(window));
    ChartPage *genres = window->currentPage();
    QCOMPARE(genres, window->page(Genres));
    QVERIFY(!genres->isTableShown());
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(genres->isTableShown());
    QTableView *table = genres->tableView();
    QCOMPARE(table->accessibleName(), QStringLiteral("Books by genre"));
    QCOMPARE(ListView::rows(table), (QList<QStringList>{{"Fantasy", "9"}, {QString::fromUtf8("Kryminał"), "1"}}));
    QVERIFY(table->hasFocus());
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!genres->isTableShown());
}

void TestStatisticsWindow::chartsFollowThePalette()
{
    ScratchDir dir;
    addBooks(10);
    Quillmere w;
    w.show();
    StatisticsWindow *window = openStatistics(w);
    QVERIFY(waitCounted(window));
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(60, 120, 200));
    window->setPalette(dark);
    for (int chart = 0; chart < ChartCount; ++chart) {
        QtCharts::QChart *drawn = window->page(Chart(chart))->chartView()->chart();
        QCOMPARE(drawn->backgroundBrush().color(), QColor(30, 30, 30));
        QCOMPARE(drawn->titleBrush().color(), QColor(230, 230, 230));
        for (QtCharts::QAbstractAxis *axis : drawn->axes())
            QCOMPARE(axis->labelsBrush().color(), QColor(230, 230, 230));
    }
    // The picture saved is the one on the screen: a dark chart.
    const QImage image = window->page(Genres)->image();
    QCOMPARE(image.pixelColor(2, 2), QColor(30, 30, 30));
}

void TestStatisticsWindow::saveChart_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("PNG") << "genres.png";
    QTest::newRow("SVG") << "genres.svg";
}

void TestStatisticsWindow::saveChart()
{
    QFETCH(QString, file);
    ScratchDir dir;
    addBooks(10);
    Quillmere w;
    w.show();
    StatisticsWindow *window = openStatistics(w);
    QVERIFY(waitCounted(window));
    BoxRecorder boxes;
    const QString path = dir.filePath(file);
    ChosenFile chosen(path);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton_Save")), Qt::LeftButton);
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(QFileInfo(chosen.suggested).fileName(), QStringLiteral("genres.png"));
    if (file.endsWith(QLatin1String(".png"))) {
        const QImage image(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), window->page(Genres)->chartView()->size());
        QCOMPARE(image.text(QStringLiteral("Title")), QStringLiteral("Books by genre"));
    } else {
        QSvgRenderer svg(path);
        QVERIFY(svg.isValid());
        QVERIFY(!svg.defaultSize().isEmpty());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        QVERIFY(text.contains("<title>Books by genre</title>"));
        QVERIFY(text.contains("Fantasy"));
    }

    // A folder that is not there: the failure is said, with the file's name.
    ChosenFile missing(dir.filePath(QStringLiteral("no such folder/") + file));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton_Save")), Qt::LeftButton);
    QCOMPARE(boxes.titles(), QStringList{"Save failed"});
    QVERIFY2(boxes.boxes.first().text.contains(QStringLiteral("no such folder")), qPrintable(boxes.boxes.first().text));
}

void TestStatisticsWindow::copyAndPrint()
{
    ScratchDir dir;
    addBooks(10);
    Quillmere w;
    w.show();
    StatisticsWindow *window = openStatistics(w);
    QVERIFY(waitCounted(window));
    QApplication::clipboard()->clear();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton_Copy")), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->image().size(), window->page(Genres)->chartView()->size());

    const QString pdf = dir.filePath(QStringLiteral("statistics.pdf"));
    PrintDialogSeam::setRunner([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton_Print")), Qt::LeftButton);
    PrintDialogSeam::setRunner({});
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    // A page per chart.
    QCOMPARE(printed.readAll().count("/Type /Page\n") + 0, int(ChartCount));
}

void TestStatisticsWindow::anotherProgramsChangeIsCounted()
{
    ScratchDir dir;
    addBooks(10);
    Quillmere w;
    w.show();
    StatisticsWindow *window = openStatistics(w);
    QVERIFY(waitCounted(window));
    QCOMPARE(label(window, "label_Books")->text(), QStringLiteral("10"));
    QSignalSpy counted(window, &StatisticsWindow::counted);
    {
        OtherProgram other({QStringLiteral("exec-held"), QStringLiteral("0"),
                            QStringLiteral("INSERT INTO qmrmain (tytul, gatunek) VALUES ('new', 'Poezja')")});
        QVERIFY(other.waitFor(QStringLiteral("committed")));
    }
    // The window looks at the catalogue's stamp by itself, without being brought forward.
    QTRY_COMPARE_WITH_TIMEOUT(label(window, "label_Books")->text(), QStringLiteral("11"), 20000);
    QCOMPARE(counted.size(), 1);
    QCOMPARE(ListView::rowCount(window->page(Genres)->tableView()), 3);
    // Nothing changed since: nothing is counted again.
    QTest::qWait(2500);
    QCOMPARE(counted.size(), 1);
}

void TestStatisticsWindow::clickedBarFiltersTheList_data()
{
    QTest::addColumn<Chart>("chart");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("condition"); // the same books, by one SELECT
    QTest::addColumn<QString>("shown");
    QTest::newRow("genre, case and blanks ignored")
        << Genres << "Fantasy" << "lower(trim(gatunek)) = 'fantasy'" << "Genre: Fantasy: 3 of 8 books (Esc: all books)";
    QTest::newRow("genre, Polish capitals") << Genres << QString::fromUtf8("Kryminał")
                                            << "trim(gatunek) IN ('Kryminał', 'KRYMINAŁ')"
                                            << QString::fromUtf8("Genre: Kryminał: 3 of 8 books (Esc: all books)");
    QTest::newRow("decade") << Decades << "1990" << "rok_wyd IN ('1999', '1995', '1990', '1998')"
                            << "Published in the 1990s: 4 of 8 books (Esc: all books)";
    QTest::newRow("publisher") << Publishers << QString::fromUtf8("Prószyński")
                               << "trim(wydawnictwo) IN ('Prószyński', 'PRÓSZYŃSKI')"
                               << QString::fromUtf8("Publisher: Prószyński: 3 of 8 books (Esc: all books)");
}

void TestStatisticsWindow::clickedBarFiltersTheList()
{
    QFETCH(Chart, chart);
    QFETCH(QString, label);
    QFETCH(QString, condition);
    QFETCH(QString, shown);
    ScratchDir dir;
    addMixedBooks();
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QStringList all = listIds(w);
    QCOMPARE(all.size(), 8);
    StatisticsWindow *window = openStatistics(w);
    QVERIFY(waitCounted(window));
    window->findChild<QTabWidget *>(QStringLiteral("tabWidget_Charts"))->setCurrentIndex(chart);
    QVERIFY(QTest::qWaitForWindowExposed(window->page(chart)->chartView()));
    QVERIFY(clickBar(window->page(chart), label));

    QStringList expected;
    for (const QVariantList &row : Fixture::rows(QStringLiteral("SELECT id FROM qmrmain WHERE %1 ORDER BY id").arg(condition)))
        expected << row.value(0).toString();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(listIds(w), expected);
    auto *count = w.findChild<QLabel *>(QStringLiteral("label_FilterCount"));
    QVERIFY(count->isVisible());
    QCOMPARE(count->text(), shown);

    // Esc in the main window brings every book back.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(booksList(w), Qt::Key_Escape);
    QCOMPARE(listIds(w), all);
    QVERIFY(!count->isVisible());

    // A typed filter takes the bar's place.
    QVERIFY(clickBar(window->page(chart), label));
    QCOMPARE(listIds(w), expected);
    lineEdit(w, "lineEdit_Filter")->setText(QStringLiteral("no such book"));
    QTRY_COMPARE(listIds(w), QStringList());
    lineEdit(w, "lineEdit_Filter")->clear();
    QCOMPARE(listIds(w), all);
}

QTEST_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"
