#include "harness.h"
#include "importsteps.h"

#include "forms/mainwindow/quillmere.h"
#include "forms/catalogue/noticebox.h"
#include "forms/import/importpreview.h"
#include "forms/import/importseams.h"
#include "forms/loans/loanswindow.h"
#include "forms/stats/chartpage.h"
#include "forms/stats/statisticswindow.h"
#include "forms/print/printdialogseam.h"
#include "forms/scan/scanwindow.h"
#include "core/list/bookfilter.h"
#include "core/list/booksearch.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <functional>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define BENCH_TOGGLE_COLLECT() ((void)0)
#endif


namespace {
char stepName[64] = "";
void setStepName(const QString &key)
{
    qstrncpy(stepName, key.toLatin1().constData(), sizeof stepName);
}
} // namespace

const char *currentStepName()
{
    return stepName;
}

double highWaterMarkMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

bool resetHighWaterMark()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

int repetitionsFor(const QString &key, int books, const BenchOptions &options)
{
    if (key == QLatin1String("undo_import"))
        return books >= 100000 ? 1 : 3;
    if (key == QLatin1String("startup"))
        return books >= 100000 ? 3 : 5;
    if (key == QLatin1String("print_all"))
        return books >= 100000 ? 1 : 3;
    if (key == QLatin1String("print_pdf_all"))
        return 1;
    if (key == QLatin1String("search_all"))
        return 5;
    if (key == QLatin1String("scan_isbn"))
        return 100;
    if (key == QLatin1String("backup") || key == QLatin1String("export") || key == QLatin1String("restore"))
        return 3;
    return options.reps;
}

namespace {

// Lets events posted so far run (repaints, deferred deletes) outside any timed region.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double cpuMs()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

template <typename T> T *findIn(QObject *root, const char *name)
{
    return root ? root->findChild<T *>(QLatin1String(name)) : nullptr;
}

// The visible top-level window of a class, as the menu actions create them.
QWidget *topLevelOfClass(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), className) == 0)
            return w;
    return nullptr;
}

class Runner
{
public:
    Runner(SizeResult &size, const QVector<const SizeResult *> &earlier, const BenchOptions &options)
        : m_size(size), m_earlier(earlier), m_options(options), m_books(size.catalogue.books)
    {
    }

    ~Runner() { destroyWindow(); }

    void run()
    {
        startUp();
        moves();
        recordButtons();
        detailButtons();
        listClick();
        scanIsbns();
        listSteps();
        search();
        print();
        loans();
        statistics();
        undoImport();
        catalogueMenu();
        destroyWindow();
    }

private:
    // ---- timing ------------------------------------------------------------------------

    // Times one user action: from the click until the events it posted have run. Adds the
    // CPU time of the same span to m_cpuMs.
    double timed(const QString &key, const std::function<void()> &action)
    {
        settle();
        const bool profile = m_options.profile.contains(key);
        if (profile)
            BENCH_TOGGLE_COLLECT();
        const double cpuStart = cpuMs();
        QElapsedTimer timer;
        timer.start();
        action();
        QCoreApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        m_cpuMs += cpuMs() - cpuStart;
        if (profile)
            BENCH_TOGGLE_COLLECT();
        return ms;
    }

    double timedClick(const QString &key, QAbstractButton *button)
    {
        return timed(key, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    // Cost of one repetition at this size, extrapolated from the smaller sizes measured
    // before (growth exponent of the last two, linear when only one is known).
    double estimatedMs(const QString &key) const
    {
        QVector<QPair<double, double>> known; // books, median ms
        for (const SizeResult *earlier : m_earlier) {
            for (const StepResult &s : earlier->steps)
                if (s.key == key && s.measured()) // CPU time: other load on the machine inflates wall time
                    known.append({double(earlier->books), s.cpuSamples.isEmpty() ? s.median() : s.cpuMedian()});
        }
        if (known.isEmpty())
            return -1;
        const auto last = known.last();
        double exponent = 1;
        if (known.size() >= 2) {
            const auto before = known[known.size() - 2];
            if (last.second > 0 && before.second > 0 && last.first > before.first)
                exponent = std::log(last.second / before.second) / std::log(last.first / before.first);
            exponent = qBound(1.0, exponent, 2.5);
        }
        return last.second * std::pow(m_size.books / last.first, exponent);
    }

    // Peak memory of a step at this size, extrapolated linearly from the largest smaller size.
    double estimatedPeakMb(const QString &key) const
    {
        double books = 0, peak = -1;
        for (const SizeResult *earlier : m_earlier)
            for (const StepResult &s : earlier->steps)
                if (s.key == key && s.measured() && s.peakRssMb > 0 && earlier->books > books) {
                    books = earlier->books;
                    peak = s.peakRssMb;
                }
        return peak > 0 ? peak * m_size.books / books : -1;
    }

    // Runs `oneRep` the step's number of times; each call returns its milliseconds.
    void measure(const QString &key, const std::function<double(int rep)> &oneRep)
    {
        StepResult &result = *m_size.step(key);
        if (!m_options.wants(key)) {
            result.status = QStringLiteral("not run (--only)");
            return;
        }
        int reps = repetitionsFor(key, m_size.books, m_options);
        const double limitMs = m_options.stepLimitSeconds * 1000;
        const double estimate = estimatedMs(key);
        if (estimate > limitMs) {
            result.status = QStringLiteral("skipped: about %1 s (CPU) per run extrapolated from the "
                                           "smaller sizes, over the %2 s limit (--step-limit)")
                                .arg(estimate / 1000, 0, 'f', 0)
                                .arg(m_options.stepLimitSeconds);
            return;
        }
        const double memoryEstimate = estimatedPeakMb(key);
        if (memoryEstimate > m_options.memoryLimitMb) {
            result.status = QStringLiteral("skipped: about %1 MB peak memory extrapolated from the "
                                           "smaller sizes, over the %2 MB limit (--memory-limit)")
                                .arg(memoryEstimate, 0, 'f', 0)
                                .arg(m_options.memoryLimitMb);
            return;
        }
        setStepName(key);
        settle();
        malloc_trim(0); // memory freed by earlier steps goes back, so the peak is this step's
        resetHighWaterMark();
        double total = 0;
        for (int rep = 0; rep < reps; ++rep) {
            m_cpuMs = 0;
            const double ms = oneRep(rep);
            result.samples.append(ms);
            result.cpuSamples.append(m_cpuMs);
            total += ms;
            // Keep costly steps within bounds: at least three runs when they fit.
            if (total > limitMs || (rep >= 2 && total > limitMs / 10))
                break;
        }
        result.peakRssMb = highWaterMarkMb();
        setStepName(QString());
    }

    void check(const QString &key, bool ok, const QString &what)
    {
        if (ok)
            return;
        StepResult &result = *m_size.step(key);
        ++result.checkFailures;
        if (result.notes.size() < 3)
            result.notes << QStringLiteral("check failed: ") + what;
    }

    void note(const QString &key, const QString &text)
    {
        StepResult &result = *m_size.step(key);
        if (!result.notes.contains(text))
            result.notes << text;
    }

    void notAvailable(const QStringList &keys, const QString &why)
    {
        for (const QString &key : keys) {
            StepResult &result = *m_size.step(key);
            result.status = m_options.wants(key) ? QStringLiteral("n/a: ") + why
                                                 : QStringLiteral("not run (--only)");
        }
    }

    // ---- the main window ---------------------------------------------------------------

    template <typename T> T *widget(const char *name)
    {
        T *w = findIn<T>(m_window, name);
        if (!w)
            qFatal("The main window has no %s named %s", T::staticMetaObject.className(), name);
        return w;
    }

    QAbstractButton *button(const char *name) { return widget<QAbstractButton>(name); }
    QTableView *booksList() { return widget<QTableView>("tableWidget_BooksList"); }
    int listRows() { return booksList()->model()->rowCount(); }
    static QString cellText(const QAbstractItemView *view, int row, int column)
    {
        return view->model()->index(row, column).data().toString();
    }
    int listId(int row)
    {
        const QModelIndex index = booksList()->model()->index(row, 0);
        return index.isValid() ? index.data().toInt() : -1;
    }
    int current() const { return m_window->currentRecordId(); }

    void destroyWindow()
    {
        delete m_window;
        m_window = nullptr;
        settle();
    }

    void createWindow()
    {
        m_window = new Quillmere;
        m_window->show();
        settle();
    }

    // Scrolls the books list so the row is in view; returns the centre of its title cell.
    QPoint bringIntoView(int row)
    {
        QTableView *list = booksList();
        const QModelIndex index = list->model()->index(row, 1);
        list->scrollTo(index, QAbstractItemView::PositionAtCenter);
        settle();
        return list->visualRect(index).center();
    }

    void clickAt(QAbstractItemView *table, QPoint point)
    {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

    // What a user does to open a book: scroll the list to it and click it (not timed).
    void goToRow(const QString &key, int row)
    {
        const QPoint point = bringIntoView(row);
        clickAt(booksList(), point);
        settle();
        check(key, current() == listId(row),
              QStringLiteral("the books list did not open row %1").arg(row));
    }

    void typeTitle(const QString &text)
    {
        QLineEdit *title = widget<QLineEdit>("lineEdit_Tytul");
        // A user clicks into the field before typing, so the keyboard focus moves there.
        QTest::mouseClick(title, Qt::LeftButton);
        settle();
        title->selectAll();
        QTest::keyClicks(title, text);
    }

    void showTabOf(QWidget *child)
    {
        QTabWidget *tabs = findIn<QTabWidget>(m_window, "tabWidget");
        if (!tabs)
            return;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(child))
                tabs->setCurrentIndex(i);
        settle();
    }

    // ---- steps ---------------------------------------------------------------------------

    void startUp()
    {
        const QString key = QStringLiteral("startup");
        measure(key, [&](int) {
            destroyWindow();
            const double ms = timed(key, [&] {
                m_window = new Quillmere;
                m_window->show();
            });
            check(key, listRows() == m_books,
                  QStringLiteral("books list shows %1 rows, expected %2").arg(listRows()).arg(m_books));
            check(key, current() == m_size.catalogue.firstId,
                  QStringLiteral("first book %1 not shown").arg(m_size.catalogue.firstId));
            check(key, !widget<QLineEdit>("lineEdit_Tytul")->text().isEmpty(),
                  QStringLiteral("title field empty"));
            return ms;
        });
        if (!m_window)
            createWindow();
    }

    void move(const QString &key, const char *buttonName, bool fromEnd,
              const std::function<int(int middle, int last)> &expectedRow)
    {
        measure(key, [&](int) {
            const int last = listRows() - 1;
            const int middle = listRows() / 2;
            goToRow(key, fromEnd ? last : middle);
            const double ms = timedClick(key, button(buttonName));
            const int expected = listId(expectedRow(middle, last));
            check(key, current() == expected,
                  QStringLiteral("shows book %1, expected %2").arg(current()).arg(expected));
            return ms;
        });
    }

    void moves()
    {
        move(QStringLiteral("first_from_middle"), "pushButton_FIRST", false, [](int, int) { return 0; });
        move(QStringLiteral("prev_from_middle"), "pushButton_PREV", false, [](int m, int) { return m - 1; });
        move(QStringLiteral("next_from_middle"), "pushButton_NEXT", false, [](int m, int) { return m + 1; });
        move(QStringLiteral("last_from_middle"), "pushButton_LAST", false, [](int, int l) { return l; });
        move(QStringLiteral("first_from_end"), "pushButton_FIRST", true, [](int, int) { return 0; });
        move(QStringLiteral("prev_from_end"), "pushButton_PREV", true, [](int, int l) { return l - 1; });
        move(QStringLiteral("next_from_end"), "pushButton_NEXT", true, [](int, int) { return 0; });
        move(QStringLiteral("last_from_end"), "pushButton_LAST", true, [](int, int l) { return l; });
    }

    // Record, Add by ISBN: 100 codes, each typed as 13 key events (not timed), then Enter
    // timed until the new book is in the books list.
    void scanIsbns()
    {
        const QString key = QStringLiteral("scan_isbn");
        if (!m_options.wants(key)) {
            measure(key, [](int) { return 0.0; });
            return;
        }
        m_window->findChild<QAction *>(QStringLiteral("actionAddByIsbn"))->trigger();
        auto *scan = m_window->findChild<ScanWindow *>();
        auto *field = findIn<QLineEdit>(scan, "lineEdit_Isbn");
        auto *log = findIn<QTableWidget>(scan, "tableWidget_Log");
        measure(key, [&](int rep) {
            // 979 10 9 (the generated catalogues hold only 978 83), six digits, the check digit.
            QString code = QStringLiteral("979109%1").arg(rep, 6, 10, QLatin1Char('0'));
            int sum = 0;
            for (int i = 0; i < 12; ++i)
                sum += code.at(i).digitValue() * (i % 2 ? 3 : 1);
            code += QString::number((10 - sum % 10) % 10);
            for (const QChar digit : code)
                QTest::keyClick(field, digit.toLatin1());
            const double ms = timed(key, [&] { QTest::keyClick(field, Qt::Key_Return); });
            ++m_books;
            check(key, listRows() == m_books,
                  QStringLiteral("books list shows %1 rows, expected %2").arg(listRows()).arg(m_books));
            check(key, log->item(0, 1) && log->item(0, 1)->text() == QLatin1String("added"),
                  QStringLiteral("the code was not added"));
            return ms;
        });
        scan->close();
    }

    void recordButtons()
    {
        const QString save = QStringLiteral("save");
        measure(save, [&](int rep) {
            const int middle = listRows() / 2;
            goToRow(save, middle);
            const QString typed = QStringLiteral("Tytul poprawiony nr %1").arg(rep);
            typeTitle(typed);
            const double ms = timedClick(save, button("pushButton_SAVE"));
            check(save, widget<QLineEdit>("lineEdit_Tytul")->text() == typed,
                  QStringLiteral("saved title not shown"));
            check(save, cellText(booksList(), middle, 1) == typed,
                  QStringLiteral("books list does not show the saved title"));
            return ms;
        });

        const QString newSave = QStringLiteral("new_save");
        measure(newSave, [&](int rep) {
            const int lastBefore = listId(listRows() - 1);
            double ms = timedClick(newSave, button("pushButton_NEW"));
            typeTitle(QStringLiteral("Nowa ksiazka z pomiaru nr %1").arg(rep));
            ms += timedClick(newSave, button("pushButton_SAVE"));
            ++m_books;
            check(newSave, listRows() == m_books,
                  QStringLiteral("books list shows %1 rows, expected %2").arg(listRows()).arg(m_books));
            check(newSave, current() > lastBefore && current() == listId(listRows() - 1),
                  QStringLiteral("new book not current"));
            return ms;
        });

        const QString del = QStringLiteral("delete");
        measure(del, [&](int) {
            const int middle = listRows() / 2;
            goToRow(del, middle);
            const int deleted = listId(middle);
            const double ms = timedClick(del, button("pushButton_DEL"));
            --m_books;
            check(del, listRows() == m_books,
                  QStringLiteral("books list shows %1 rows, expected %2").arg(listRows()).arg(m_books));
            check(del, listId(middle) != deleted, QStringLiteral("deleted book still listed"));
            check(del, current() == listId(0), QStringLiteral("first book not shown after delete"));
            return ms;
        });

        // The Delete before each Undo is not timed.
        const QString undoDelete = QStringLiteral("undo_delete");
        measure(undoDelete, [&](int) {
            const int middle = listRows() / 2;
            goToRow(undoDelete, middle);
            const int deleted = listId(middle);
            QTest::mouseClick(button("pushButton_DEL"), Qt::LeftButton);
            settle();
            const double ms = timed(undoDelete, [&] { widget<QAction>("actionUndo")->trigger(); });
            check(undoDelete, listRows() == m_books,
                  QStringLiteral("books list shows %1 rows, expected %2").arg(listRows()).arg(m_books));
            check(undoDelete, current() == deleted && listId(middle) == deleted,
                  QStringLiteral("the book deleted is not back in its place"));
            return ms;
        });
    }

    // ---- Undo of an import -------------------------------------------------------------

    void undoImport()
    {
        const QString key = QStringLiteral("undo_import");
        if (!m_options.wants(key)) {
            measure(key, [](int) { return 0.0; });
            return;
        }
        QTemporaryDir work(QDir::temp().filePath(QStringLiteral("quillmere-bench-undo-XXXXXX")));
        const QString rows = work.filePath(QStringLiteral("rows.csv"));
        if (!work.isValid() || !writeImportRows(rows, m_books)) {
            m_size.step(key)->status = QStringLiteral("n/a: cannot write the rows");
            return;
        }
        ImportSeams::setFileChooser([&](QWidget *) { return rows; });
        ImportSeams::setPreviewRunner([](ImportPreview &dialog) {
            dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Ok)
                ->click();
            return dialog.result() == QDialog::Accepted;
        });
        ImportSeams::setSummaryBox([](QWidget *, const QString &, const QString &) {});
        const int books = m_books;
        // The import before each Undo is not timed.
        measure(key, [&](int) {
            widget<QAction>("actionImport")->trigger();
            settle();
            check(key, listRows() == 2 * books,
                  QStringLiteral("%1 books listed after the import, expected %2").arg(listRows()).arg(2 * books));
            const double ms = timed(key, [&] { widget<QAction>("actionUndo")->trigger(); });
            check(key, listRows() == books,
                  QStringLiteral("%1 books listed after Undo, expected %2").arg(listRows()).arg(books));
            return ms;
        });
        ImportSeams::setFileChooser({});
        ImportSeams::setPreviewRunner({});
        ImportSeams::setSummaryBox({});
    }

    void detailTable(const QString &newKey, const char *newButton, const QString &saveKey,
                     const char *saveButton, const char *tableName)
    {
        QTableWidget *table = widget<QTableWidget>(tableName);
        QAbstractButton *add = button(newButton);
        QAbstractButton *store = button(saveButton);
        showTabOf(table);
        measure(newKey, [&](int) {
            const int rows = table->rowCount();
            const double ms = timedClick(newKey, add);
            check(newKey, table->rowCount() == rows + 1,
                  QStringLiteral("%1 rows after New, expected %2").arg(table->rowCount()).arg(rows + 1));
            return ms;
        });
        measure(saveKey, [&](int rep) {
            const QString typed = QStringLiteral("poprawione %1").arg(rep);
            QTableWidgetItem *cell = table->item(0, 2);
            if (cell)
                cell->setText(typed);
            const double ms = timedClick(saveKey, store);
            cell = table->item(0, 2);
            check(saveKey, cell && cell->text() == typed, QStringLiteral("edited cell not stored"));
            return ms;
        });
        note(newKey, QStringLiteral("the book had %1 rows in this table at the end").arg(table->rowCount()));
    }

    void detailButtons()
    {
        const QStringList keys = {QStringLiteral("author_new"), QStringLiteral("author_save"),
                                  QStringLiteral("edition_new"), QStringLiteral("edition_save"),
                                  QStringLiteral("borrow_new"), QStringLiteral("borrow_save")};
        bool any = false;
        for (const QString &key : keys)
            any = any || m_options.wants(key);
        if (!any) {
            notAvailable(keys, QString());
            return;
        }
        goToRow(keys.first(), listRows() / 2);
        detailTable(keys[0], "pushButton_AUT_NOWY", keys[1], "pushButton", "tableWidget_Autorzy");
        detailTable(keys[2], "pushButton_WYD_NOWY", keys[3], "pushButton_PUB_SAVE", "tableWidget_Wydania");
        detailTable(keys[4], "pushButton_BIBLIO_Nowy", keys[5], "pushButton_B_SAVE",
                    "tableWidget_BIBLIO_WypoIN");
    }

    void listClick()
    {
        const QString key = QStringLiteral("list_click");
        measure(key, [&](int rep) {
            const int row = listRows() / 2 + rep % 2;
            if (current() == listId(row))
                goToRow(key, row - 1);
            const QPoint point = bringIntoView(row);
            const double ms = timed(key, [&] { clickAt(booksList(), point); });
            check(key, current() == listId(row),
                  QStringLiteral("shows book %1, expected %2").arg(current()).arg(listId(row)));
            return ms;
        });
    }

    // Scrolling, sorting and filtering the books list, each until the rows are painted.
    void listSteps()
    {
        QTableView *list = booksList();
        measure(QStringLiteral("list_scroll_end"), [&](int) {
            list->scrollToTop();
            settle();
            const double ms = timed(QStringLiteral("list_scroll_end"), [&] {
                list->scrollToBottom();
                list->viewport()->repaint();
            });
            const int last = listRows() - 1;
            check(QStringLiteral("list_scroll_end"),
                  list->rowAt(list->viewport()->height() - 2) == last && listId(last) > 0,
                  QStringLiteral("the last row is not in sight"));
            return ms;
        });
        QHeaderView *header = list->horizontalHeader();
        auto clickHeader = [&](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
            list->viewport()->repaint();
        };
        measure(QStringLiteral("list_sort_title"), [&](int) {
            clickHeader(0); // back to id order, not timed
            settle();
            const double ms = timed(QStringLiteral("list_sort_title"), [&] { clickHeader(1); });
            check(QStringLiteral("list_sort_title"), header->sortIndicatorSection() == 1,
                  QStringLiteral("the list is not sorted by title"));
            return ms;
        });
        measure(QStringLiteral("list_sort_reverse"), [&](int) {
            const Qt::SortOrder before = header->sortIndicatorOrder();
            const double ms = timed(QStringLiteral("list_sort_reverse"), [&] { clickHeader(1); });
            check(QStringLiteral("list_sort_reverse"), header->sortIndicatorOrder() != before,
                  QStringLiteral("the order did not turn round"));
            return ms;
        });
        clickHeader(0);
        settle();
        if (header->sortIndicatorOrder() != Qt::AscendingOrder)
            clickHeader(0);
        settle();

        auto *filter = widget<QLineEdit>("lineEdit_Filter");
        auto *count = widget<QLabel>("label_FilterCount");
        auto *runner = m_window->findChild<BookFilterRunner *>();
        auto waitForList = [&] {
            QElapsedTimer wait;
            wait.start();
            while (runner && runner->isBusy() && wait.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        };
        const QString phraseText = QString::fromLatin1(SearchPhrase);
        measure(QStringLiteral("filter_keystroke"), [&](int) {
            filter->clear();
            settle();
            QTest::keyClicks(filter, phraseText.left(phraseText.size() - 1));
            waitForList(); // the list of all but the last key, not timed
            const double ms = timed(QStringLiteral("filter_keystroke"), [&] {
                QTest::keyClick(filter, phraseText.at(phraseText.size() - 1).toLatin1());
                waitForList();
                list->viewport()->repaint();
            });
            check(QStringLiteral("filter_keystroke"), count->isVisible() && listRows() > 0,
                  QStringLiteral("the filter showed no books"));
            note(QStringLiteral("filter_keystroke"), count->text());
            return ms;
        });
        filter->clear();
        settle();
    }

    // ---- search ------------------------------------------------------------------------

    void search()
    {
        const QStringList keys = {QStringLiteral("search_1pct"), QStringLiteral("search_result_click"),
                                  QStringLiteral("search_all"), QStringLiteral("search_title_folded"),
                                  QStringLiteral("search_author"), QStringLiteral("search_borrower")};
        bool wanted = false;
        for (const QString &key : keys)
            wanted = wanted || m_options.wants(key);
        if (!wanted) {
            notAvailable(keys, QString());
            return;
        }
        widget<QAction>("actionWyszukaj")->trigger();
        settle();
        QWidget *dialog = topLevelOfClass("Wyszukaj");
        auto *phrase = findIn<QLineEdit>(dialog, "lineEdit_SzFraza");
        auto *field = findIn<QComboBox>(dialog, "comboBox_SzPole");
        auto *start = findIn<QPushButton>(dialog, "pushButton_Search");
        auto *results = findIn<QTableView>(dialog, "tableWidget_Wyniki");
        if (!dialog || !phrase || !field || !start || !results) {
            notAvailable(keys, dialog ? QStringLiteral("the search dialog has no search widgets yet")
                                      : QStringLiteral("actionWyszukaj opened no Wyszukaj window"));
            if (dialog)
                dialog->close();
            settle();
            return;
        }
        field->setCurrentIndex(0); // "Title"

        const QString phraseText = QString::fromLatin1(SearchPhrase);
        auto searchFor = [&](const QString &key, const QString &text, int expectedAtLeast,
                             int expectedAtMost) {
            bool typeable = true;
            for (QChar c : text)
                typeable = typeable && c.unicode() < 128;
            measure(key, [&](int) {
                phrase->clear();
                // Keys beyond Latin-1 cannot be typed by QTest; such a phrase is pasted.
                if (typeable)
                    QTest::keyClicks(phrase, text);
                else
                    phrase->insert(text);
                const double ms = timedClick(key, start);
                const int rows = results->model()->rowCount();
                check(key, rows >= expectedAtLeast && rows <= expectedAtMost,
                      QStringLiteral("%1 results, expected %2..%3").arg(rows).arg(expectedAtLeast).arg(expectedAtMost));
                note(key, QStringLiteral("%1 results").arg(rows));
                return ms;
            });
        };
        const int matches = m_size.catalogue.phraseMatches;
        searchFor(keys[0], phraseText, qMax(1, matches - 10), matches);

        measure(keys[1], [&](int rep) {
            if (results->model()->rowCount() < 2) {
                phrase->clear();
                QTest::keyClicks(phrase, phraseText);
                QTest::mouseClick(start, Qt::LeftButton);
                settle();
            }
            const int row = qMin(results->model()->rowCount() - 1, 1 + rep % 2);
            const QModelIndex index = results->model()->index(row, 0);
            if (!index.isValid()) {
                check(keys[1], false, QStringLiteral("no result row to click"));
                return 0.0;
            }
            results->scrollTo(index);
            settle();
            const QPoint point = results->visualRect(index).center();
            const int before = current();
            const double ms = timed(keys[1], [&] { clickAt(results, point); });
            check(keys[1], current() != before && widget<QLineEdit>("lineEdit_Tytul")->text().contains(phraseText),
                  QStringLiteral("the chosen book is not shown"));
            return ms;
        });

        searchFor(keys[2], QStringLiteral("%"), m_books, m_books);

        // Letter case ignored beyond basic Latin: a book field, the authors and the loans.
        searchFor(keys[3], phraseText.toUpper(), qMax(1, matches - 10), matches);
        field->setCurrentIndex(BookSearch::AuthorEntry);
        const int authors = m_size.catalogue.authorMatches;
        searchFor(keys[4], QString::fromUtf8(AuthorName).section(QLatin1Char(' '), 1).toUpper(), authors, authors);
        field->setCurrentIndex(BookSearch::BorrowerEntry);
        const int borrowers = m_size.catalogue.borrowerMatches;
        searchFor(keys[5], QString::fromUtf8(BorrowerName).toUpper(), borrowers, borrowers);
        dialog->close();
        settle();
    }

    // ---- print -------------------------------------------------------------------------

    void print()
    {
        const QStringList keys = {QStringLiteral("print_all"), QStringLiteral("print_current"),
                                  QStringLiteral("print_pdf_all"),
                                  QStringLiteral("print_pdf_current")};
        if (std::none_of(keys.begin(), keys.end(),
                         [this](const QString &key) { return m_options.wants(key); })) {
            notAvailable(keys, QString());
            return;
        }
        widget<QAction>("actionDrukuj")->trigger();
        settle();
        QWidget *dialog = topLevelOfClass("Drukuj");
        auto *all = findIn<QRadioButton>(dialog, "radioButton_ALL");
        auto *currentOnly = findIn<QRadioButton>(dialog, "radioButton_CUR");
        QCheckBox *const sections[] = {findIn<QCheckBox>(dialog, "checkBox_AUTHORS"),
                                       findIn<QCheckBox>(dialog, "checkBox_PUBS"),
                                       findIn<QCheckBox>(dialog, "checkBox_BORROWS")};
        auto *printButton = findIn<QPushButton>(dialog, "pushButton_PRINT");
        if (!dialog || !all || !currentOnly || !sections[0] || !sections[1] || !sections[2] ||
            !printButton) {
            notAvailable(keys, dialog ? QStringLiteral("the print dialog has no print widgets yet")
                                      : QStringLiteral("actionDrukuj opened no Drukuj window"));
            if (dialog)
                dialog->close();
            settle();
            return;
        }
        for (QCheckBox *box : sections)
            if (!box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton);

        // The system print dialog is replaced by a runner that counts it and cancels it.
        int printDialogs = 0;
        PrintDialogSeam::setRunner([&printDialogs](QPrinter &, QWidget *) {
            ++printDialogs;
            return false;
        });
        auto printOnce = [&](const QString &key, QRadioButton *mode) {
            if (!mode->isChecked())
                QTest::mouseClick(mode, Qt::LeftButton);
            measure(key, [&](int) {
                const int dialogsBefore = printDialogs;
                const double ms = timedClick(key, printButton);
                const QFileInfo report(QStringLiteral("wydruk.html"));
                check(key, report.exists() && report.size() > 0, QStringLiteral("wydruk.html not written"));
                check(key, printDialogs == dialogsBefore + 1,
                      QStringLiteral("the print dialog ran %1 times").arg(printDialogs - dialogsBefore));
                note(key, QStringLiteral("wydruk.html: %1 MB").arg(report.size() / 1048576.0, 0, 'f', 2));
                return ms;
            });
        };
        printOnce(keys[0], all);
        printOnce(keys[1], currentOnly);
        printToPdf(printButton, all, currentOnly);
        PrintDialogSeam::setRunner({});
        dialog->close();
        settle();
    }

    // The same Print button, with the print dialog accepted for a PDF file: the report is
    // written, read back and printed through the real code.
    void printToPdf(QAbstractButton *printButton, QRadioButton *all, QRadioButton *currentOnly)
    {
        const QString pdf = QDir::current().filePath(QStringLiteral("bench-print.pdf"));
        PrintDialogSeam::setRunner([pdf](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        auto printOnce = [&](const QString &key, QRadioButton *mode) {
            if (!mode->isChecked())
                QTest::mouseClick(mode, Qt::LeftButton);
            measure(key, [&](int) {
                QFile::remove(pdf);
                const double ms = timedClick(key, printButton);
                const QFileInfo output(pdf);
                check(key, output.exists() && output.size() > 0, QStringLiteral("no PDF written"));
                QFile file(pdf);
                int pages = 0;
                if (file.open(QIODevice::ReadOnly)) {
                    // Page objects, not the page tree ("/Type /Pages").
                    const QByteArray bytes = file.readAll();
                    const QByteArray marker("/Type /Page");
                    for (int at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1))
                        if (bytes.mid(at + marker.size(), 1) != "s")
                            ++pages;
                }
                note(key, QStringLiteral("PDF: %1 pages, %2 MB")
                              .arg(pages)
                              .arg(output.size() / 1048576.0, 0, 'f', 2));
                return ms;
            });
            const StepResult &result = *m_size.step(key);
            if (result.peakRssMb > 0)
                note(key, QStringLiteral("peak memory %1 MB").arg(result.peakRssMb, 0, 'f', 0));
        };
        printOnce(QStringLiteral("print_pdf_all"), all);
        printOnce(QStringLiteral("print_pdf_current"), currentOnly);
        QFile::remove(pdf);
    }

    // ---- the Loans window ---------------------------------------------------------------

    LoansWindow *loansWindow() { return m_window->findChild<LoansWindow *>(); }

    void loans()
    {
        const QStringList keys = {QStringLiteral("loans_open"), QStringLiteral("loans_returned")};
        if (!m_options.wants(keys[0]) && !m_options.wants(keys[1])) {
            notAvailable(keys, QString());
            return;
        }
        const int open = m_size.catalogue.openLoans;
        auto shown = [this] {
            auto *view = findIn<QTreeView>(loansWindow(), "treeView_Loans");
            return view ? view->model()->rowCount() : -1;
        };
        // Each run opens a new window: the one before is closed and deleted.
        measure(keys[0], [&](int) {
            delete loansWindow();
            settle();
            const double ms = timed(keys[0], [&] { widget<QAction>("actionLoans")->trigger(); });
            check(keys[0], loansWindow() && loansWindow()->isVisible() && shown() == open,
                  QStringLiteral("%1 loans shown, %2 open").arg(shown()).arg(open));
            return ms;
        });
        if (!loansWindow())
            widget<QAction>("actionLoans")->trigger();
        settle();
        ReturnQuestion::setHandler([](QWidget *, const QString &, const QString &) {
            return std::optional<QString>(QStringLiteral("dobry"));
        });
        auto *view = findIn<QTreeView>(loansWindow(), "treeView_Loans");
        auto *returned = findIn<QPushButton>(loansWindow(), "pushButton_Returned");
        measure(keys[1], [&](int) {
            const int before = shown();
            view->setCurrentIndex(view->model()->index(before / 2, 0));
            const double ms = timedClick(keys[1], returned);
            check(keys[1], shown() == before - 1, QStringLiteral("%1 loans shown after one came back of %2").arg(shown()).arg(before));
            return ms;
        });
        ReturnQuestion::setHandler({});
        delete loansWindow();
        settle();
    }

    // ---- the Statistics window ----------------------------------------------------------

    StatisticsWindow *statisticsWindow() { return m_window->findChild<StatisticsWindow *>(); }

    void statistics()
    {
        const QString key = QStringLiteral("statistics_open");
        // Each run opens a new window; the time runs until the count is shown and every
        // chart has been drawn.
        measure(key, [&](int) {
            delete statisticsWindow();
            settle();
            const double ms = timed(key, [&] {
                widget<QAction>("actionStatistics")->trigger();
                StatisticsWindow *window = statisticsWindow();
                while (window && window->isCounting())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                for (int chart = 0; window && chart < CatalogueStatistics::ChartCount; ++chart)
                    window->page(CatalogueStatistics::Chart(chart))->image();
            });
            StatisticsWindow *window = statisticsWindow();
            check(key, window && window->isVisible() && window->figures().books == m_books,
                  QStringLiteral("%1 books counted of %2").arg(window ? window->figures().books : -1).arg(m_books));
            return ms;
        });
        delete statisticsWindow();
        settle();
    }

    // ---- the Catalogue menu -------------------------------------------------------------

    // Presses OK in the modal dialog of that class once it is up, after `fill`.
    void acceptDialog(const char *name, const std::function<void(QDialog *)> &fill = {})
    {
        auto *timer = new QTimer;
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, [timer, name, fill] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String(name))
                return;
            timer->stop();
            timer->deleteLater();
            if (fill)
                fill(dialog);
            dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        });
        timer->start();
    }

    void catalogueMenu()
    {
        // Settings of the run's own: the backups go beside the generated catalogue.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir::current().absoluteFilePath(QStringLiteral("config"))));
        QString notice;
        NoticeBox::setHandler([&notice](QWidget *, const QString &, const QString &text) { notice = text; });
        const QString backup = QStringLiteral("backup");
        measure(backup, [&](int) {
            notice.clear();
            const double ms = timed(backup, [&] { widget<QAction>("actionBackup")->trigger(); });
            check(backup, notice.contains(QLatin1String("backups/qmrmain-")), QStringLiteral("no backup made: ") + notice);
            note(backup, QStringLiteral("catalogue %1 MB").arg(QFileInfo(QStringLiteral("qmrmain.db")).size() / 1048576.0, 0, 'f', 1));
            return ms;
        });
        const QString exportKey = QStringLiteral("export");
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("export"));
        measure(exportKey, [&](int) {
            notice.clear();
            acceptDialog("ExportDialog", [&folder](QDialog *dialog) {
                dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Folder"))->setText(folder);
            });
            const double ms = timed(exportKey, [&] { widget<QAction>("actionExport")->trigger(); });
            check(exportKey, notice.contains(QLatin1String("books.csv")), QStringLiteral("no export: ") + notice);
            note(exportKey, QStringLiteral("books.csv %1 MB").arg(QFileInfo(folder + QStringLiteral("/books.csv")).size() / 1048576.0, 0, 'f', 1));
            return ms;
        });
        const QString restore = QStringLiteral("restore");
        measure(restore, [&](int) {
            notice.clear();
            const int rows = listRows();
            acceptDialog("RestoreDialog");
            const double ms = timed(restore, [&] { widget<QAction>("actionRestore")->trigger(); });
            check(restore, notice.contains(QLatin1String("restored from")) && listRows() == rows,
                  QStringLiteral("not restored: ") + notice);
            return ms;
        });
        NoticeBox::setHandler({});
    }

    SizeResult &m_size;
    QVector<const SizeResult *> m_earlier;
    const BenchOptions &m_options;
    Quillmere *m_window = nullptr;
    int m_books;
    double m_cpuMs = 0;
};

} // namespace

void runWindowSteps(SizeResult &size, const QVector<const SizeResult *> &earlier,
                    const BenchOptions &options)
{
    Runner runner(size, earlier, options);
    runner.run();
}
