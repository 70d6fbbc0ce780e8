// Screenshots of the four forms, and of the questions the main window asks, as a desktop
// shows them, for scripts/screenshots.sh:
//
//   formshots OUTDIR PREFIX [FAMILY POINTS [SIZE]]
//
// It starts as the program does (the translators of the system locale, read from LANG or
// LC_ALL, with quillmere_<locale>.qm from the working directory, then the form font), after
// setting FAMILY at POINTS as the desktop's font when given; without them the platform's own
// font stays. SIZE is the form size in percent, 0 for Automatic (default 100). High-DPI
// scaling is on, as in the program. Each form is shown with a few sample values (descenders, Polish letters) and
// grabbed from the screen into OUTDIR/PREFIX-<form>.png.

#include "core/books/bookstore.h"
#include "forms/about/about.h"
#include "forms/catalogue/exportdialog.h"
#include "forms/common/formlook.h"
#include "forms/common/startup.h"
#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/print/drukuj.h"
#include "forms/search/wyszukaj.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

QString outDir;
QString prefix;

// Grabs the form's area of the screen, at least `least` of it (a popup may reach further).
bool shoot(QWidget *form, const QString &name, const QSize &least = QSize())
{
    form->move(0, 0);
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return false;
    QTest::qWait(300);
    const QString file =
        QDir(outDir).filePath(prefix + QLatin1Char('-') + name + QStringLiteral(".png"));
    const QSize size = form->frameGeometry().size().expandedTo(least);
    const QPixmap shot =
        form->screen()->grabWindow(0, form->x(), form->y(), size.width(), size.height());
    const bool saved = shot.save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

// Shoots the question box the next action asks, once it shows, and answers it with its
// first button.
void shootNextQuestion(const QString &name, bool &ok)
{
    QTimer::singleShot(50, [name, &ok] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box) {
            shootNextQuestion(name, ok);
            return;
        }
        ok = shoot(box, name) && ok;
        box->findChildren<QPushButton *>().first()->click();
    });
}

bool askAndShoot();

// The two questions of a Save, about a book another program changed and then deleted
// after the window loaded it.
bool shootQuestions()
{
    // A catalogue of their own, so the books they store show in no other picture.
    QTemporaryDir catalogue;
    const QString before = QDir::currentPath();
    if (!catalogue.isValid() || !QDir::setCurrent(catalogue.path()))
        return false;
    const bool ok = askAndShoot();
    QDir::setCurrent(before);
    return ok;
}

bool askAndShoot()
{
    bool ok = true;
    Quillmere window;
    window.show();
    BookStore other;
    QStringList values;
    for (int field = 0; field < BookFieldCount; ++field)
        values << QStringLiteral("Lalka");
    const Outcome<qint64> added = other.insertBook(values);
    if (!added.ok())
        return false;
    auto *title = window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"));
    auto *save = window.findChild<QPushButton *>(QStringLiteral("pushButton_SAVE"));
    window.SetRecAkt(QString::number(added.value()));
    title->setText(QStringLiteral("Lalka, wydanie drugie"));
    // The same field: another program's change to a field not typed here is kept silently.
    values[0] = QStringLiteral("Lalka, wydanie PIW");
    other.updateBook(added.value(), values);
    shootNextQuestion(QStringLiteral("question-changed"), ok);
    save->click();
    title->setText(QStringLiteral("Lalka, wydanie trzecie"));
    other.deleteBook(window.currentRecordId());
    shootNextQuestion(QStringLiteral("question-deleted"), ok);
    save->click();
    return ok;
}

void fillSamples(QWidget *form)
{
    const QString sample = QStringLiteral("Gąszcz, jeżyk; pypeć gżegżółka");
    for (QLineEdit *edit : form->findChildren<QLineEdit *>())
        if (!edit->isReadOnly())
            edit->setText(sample);
    if (auto description = form->findChild<QTextEdit *>())
        description->setPlainText(sample);
    for (QTableWidget *table : form->findChildren<QTableWidget *>()) {
        if (table->rowCount() == 0)
            table->setRowCount(2);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                table->setItem(row, column, new QTableWidgetItem(sample.left(8 + column)));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    Startup::prepareHighDpi();
    QApplication app(argc, argv);
    if (argc != 3 && argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: formshots OUTDIR PREFIX [FAMILY POINTS [SIZE]]\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    prefix = QString::fromLocal8Bit(argv[2]);
    if (argc >= 5)
        QApplication::setFont(
            QFont(QString::fromLocal8Bit(argv[3]), QString::fromLatin1(argv[4]).toInt()));

    QTranslator toolkitTranslator;
    QTranslator appTranslator;
    installTranslators(app, toolkitTranslator, appTranslator, QLocale::system().name());
    const QFont desktop = QApplication::font();
    FormLook::apply(app, argc == 6 ? QString::fromLatin1(argv[5]).toInt() : 100);
    const FormLook::Look look = FormLook::current();
    std::printf("%s: desktop font %s %d px, form font %s %d px at %g, locale %s, %g device "
                "pixels a pixel\n",
                qPrintable(prefix), qPrintable(QFontInfo(desktop).family()),
                QFontInfo(desktop).pixelSize(), qPrintable(QFontInfo(look.font).family()),
                QFontInfo(look.font).pixelSize(), look.factor,
                qPrintable(QLocale::system().name()), app.devicePixelRatio());

    bool ok = true;
    {
        Quillmere window;
        fillSamples(&window);
        auto tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        const char *pages[] = {"main-description", "main-info", "main-librarian", "main-collection"};
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            ok = shoot(&window, QLatin1String(pages[page])) && ok;
        }
        // The columns past the right edge of the borrows table and of the books list.
        for (const char *name : {"tableWidget_BIBLIO_WypoIN", "tableWidget_BooksList"}) {
            QScrollBar *bar =
                window.findChild<QTableView *>(QLatin1String(name))->horizontalScrollBar();
            bar->setValue(bar->maximum());
        }
        ok = shoot(&window, QStringLiteral("main-librarian-right")) && ok;
    }
    {
        Wyszukaj search;
        fillSamples(&search);
        ok = shoot(&search, QStringLiteral("search")) && ok;
        search.findChild<QComboBox *>()->showPopup();
        ok = shoot(&search, QStringLiteral("search-fields"), QSize(487, 640)) && ok;
    }
    {
        Drukuj print(nullptr, Qt::WindowFlags(), 0);
        ok = shoot(&print, QStringLiteral("print")) && ok;
    }
    {
        About about;
        ok = shoot(&about, QStringLiteral("about")) && ok;
    }
    {
        ExportDialog exportDialog;
        ok = shoot(&exportDialog, QStringLiteral("export-csv")) && ok;
        exportDialog.findChild<QComboBox *>(QStringLiteral("comboBox_Format"))->setCurrentIndex(1);
        ok = shoot(&exportDialog, QStringLiteral("export-workbook")) && ok;
    }
    ok = shootQuestions() && ok;
    return ok ? 0 : 1;
}
