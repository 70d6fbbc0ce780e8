// Polish for the user: the texts of everything a user acts on, as the translators that
// start-up installs for pl_PL render them, and the built program itself, started under a
// locale on an X display, opening its windows with Polish titles.

#include "testsupport.h"

#include "forms/about/about.h"
#include "core/settings/programsettings.h"
#include "forms/loans/loanswindow.h"
#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/print/drukuj.h"
#include "forms/search/wyszukaj.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QMenu>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// Starts the program on a fresh X display, opens one of its windows through the menus
// with the mouse and the keyboard, and prints the title of the window that opened:
//   search  File, Search: the search dialog
//   print   File, Print, "All", Print: the system's print dialog over the print options
const char *const ObserveScript = R"sh(
program="$1"; what="$2"
"$program" & app=$!
trap 'kill $app 2>/dev/null' EXIT
window() { for i in $(seq 1 150); do w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
           [ -n "$w" ] && { echo "$w"; return 0; }; sleep 0.1; done; return 1; }
main=$(window '^Quillmere ') || { echo "no main window"; exit 1; }
sleep 0.5
xdotool mousemove --window "$main" 12 8 click 1
sleep 0.3
if [ "$what" = search ]; then
    xdotool key Down Return
    opened=$(window '^(QMR - Search|Search|Wyszukaj)$') || { echo "no search dialog"; exit 1; }
else
    xdotool key Down Down Down Return
    options=$(window '^(QMR - Drukuj|Print|Drukuj)$') || { echo "no print options"; exit 1; }
    sleep 0.3
    xdotool mousemove --window "$options" 45 48 click 1
    sleep 0.2
    xdotool mousemove --window "$options" 281 231 click 1
    opened=$(window '^(Print|Drukowanie)$') || { echo "no print dialog"; exit 1; }
fi
echo "title: $(xdotool getwindowname "$opened")"
)sh";

// Runs a command on an X server of its own, on a display picked at random so that runs that
// follow each other closely, or run beside other tests' servers, never meet on one display.
// The command starts only once a client has been let in; a server that does not answer in
// a few seconds is stopped and another display tried. -noreset: without it the server resets
// when that first client leaves, and a program connecting during the reset is refused.
const char *const XServerScript = R"sh(
server=
for attempt in $(seq 1 10); do
    display=$((100 + $(od -An -N2 -tu2 /dev/urandom) % 5000))
    [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -nolisten tcp -noreset -screen 0 1280x1024x24 -dpi 96 2>x-server.log &
    server=$!
    for i in $(seq 1 100); do
        DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break 2
        kill -0 $server 2>/dev/null || break
        sleep 0.05
    done
    kill $server 2>/dev/null; wait $server 2>/dev/null; server=
done
[ -n "$server" ] || { echo "no X server: $(cat x-server.log)"; exit 1; }
DISPLAY=":$display" "$@"
status=$?
kill $server; wait $server 2>/dev/null
exit $status
)sh";

QString textOf(QObject *object)
{
    if (auto button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto action = qobject_cast<QAction *>(object))
        return action->text();
    if (auto menu = qobject_cast<QMenu *>(object))
        return menu->title();
    return QStringLiteral("<no text>");
}

} // namespace

class PolishTest : public QObject
{
    Q_OBJECT

private slots:
    void textsUsersActOn_data();
    void textsUsersActOn();
    void programSpeaksTheLocale_data();
    void programSpeaksTheLocale();
    void conflictQuestion_data();
    void conflictQuestion();
    void pluralForms_data();
    void pluralForms();
};

void PolishTest::textsUsersActOn_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("polish");

    const char *const rows[][3] = {
        {"Quillmere", "pushButton_NEW", "Nowy"},
        {"Quillmere", "pushButton_SAVE", "Zapisz"},
        {"Quillmere", "pushButton_DEL", "Usuń"},
        {"Quillmere", "pushButton_AUT_NOWY", "Nowy"},
        {"Quillmere", "pushButton", "Zapisz"},
        {"Quillmere", "pushButton_AUT_USUN", "Usuń"},
        {"Quillmere", "pushButton_WYD_NOWY", "Nowy"},
        {"Quillmere", "pushButton_PUB_SAVE", "Zapisz"},
        {"Quillmere", "pushButton_WYD_USUN", "Usuń"},
        {"Quillmere", "pushButton_BIBLIO_Nowy", "Nowy"},
        {"Quillmere", "pushButton_B_SAVE", "Zapisz"},
        {"Quillmere", "pushButton_BIBLIO_USUN", "Usuń"},
        {"Quillmere", "pushButton_FIRST", "|<"},
        {"Quillmere", "pushButton_PREV", "<"},
        {"Quillmere", "pushButton_NEXT", ">"},
        {"Quillmere", "pushButton_LAST", ">|"},
        {"Quillmere", "menuPlik", "&Plik"},
        {"Quillmere", "actionWyszukaj", "&Wyszukaj"},
        {"Quillmere", "actionUstawienia", "&Ustawienia"},
        {"Quillmere", "actionDrukuj", "&Drukuj"},
        {"Quillmere", "actionKoniec", "&Zakończ"},
        {"Quillmere", "menuPomoc", "Pomo&c"},
        {"Quillmere", "actionO_programie", "&O programie"},
        {"Quillmere", "actionPomoc", "Pomo&c"},
        {"Wyszukaj", "pushButton_Search", "S Z U K A J"},
        {"Drukuj", "radioButton_ALL", "Wszystkie"},
        {"Drukuj", "radioButton_CUR", "Bieżący rekord"},
        {"Drukuj", "checkBox_BASIC", "Informacje podstawowe"},
        {"Drukuj", "checkBox_BORROWS", "Wypożyczenia"},
        {"Drukuj", "checkBox_AUTHORS", "Autorzy"},
        {"Drukuj", "checkBox_PUBS", "Wydania"},
        {"Drukuj", "pushButton_PRINT", "Drukuj"},
        {"Drukuj", "pushButton_CANCEL", "Anuluj"},
        {"About", "pushButton_OK", "OK"},
    };
    for (const auto &row : rows)
        QTest::newRow(
            qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(row[0]), QLatin1String(row[1]))))
            << row[0] << row[1] << QString::fromUtf8(row[2]);
}

void PolishTest::textsUsersActOn()
{
    QFETCH(QString, form);
    QFETCH(QString, object);
    QFETCH(QString, polish);

    ScratchDir dir;
    BoxRecorder boxes;
    QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm"),
                        QStringLiteral("quillmere_pl.qm")));
    QTranslator toolkit;
    QTranslator application;
    installTranslators(*qApp, toolkit, application, QStringLiteral("pl_PL"));

    std::unique_ptr<QWidget> widget;
    if (form == QLatin1String("Quillmere"))
        widget = std::make_unique<Quillmere>();
    else if (form == QLatin1String("Wyszukaj"))
        widget = std::make_unique<Wyszukaj>();
    else if (form == QLatin1String("Drukuj"))
        widget = std::make_unique<Drukuj>(nullptr, Qt::WindowFlags(), 0);
    else
        widget = std::make_unique<About>();
    QObject *target = widget->findChild<QObject *>(object);
    QVERIFY2(target, qPrintable(object));
    QCOMPARE(textOf(target), polish);
    QCOMPARE(boxes.titles(), QStringList());

    QCoreApplication::removeTranslator(&application);
    QCoreApplication::removeTranslator(&toolkit);
}

void PolishTest::conflictQuestion_data()
{
    QTest::addColumn<bool>("row"); // else the title
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("a field") << false << QStringLiteral("Książkę zmieniono gdzie indziej")
                             << QStringLiteral(
                                    "Inny program zmienił w katalogu „Pan Tadeusz” po otwarciu jej tutaj.\n\n"
                                    "Tytuł: Twoja wersja «mój tytuł», zapisana «ich tytuł»\n\n"
                                    "Zachować Twoją wersję czy wziąć tę zapisaną teraz? Wszystko inne, co "
                                    "zmieniono, zostanie zapisane w obu przypadkach.");
    QTest::newRow("a row's cell") << true << QStringLiteral("Wiersz zmieniono gdzie indziej")
                                  << QStringLiteral(
                                         "Inny program zmienił wiersz „Adam Mickiewicz” w tabeli Autorzy po "
                                         "otwarciu go tutaj.\n\n"
                                         "Napisane rozdziały: Twoja wersja «mój», zapisana «ich»\n\n"
                                         "Zachować Twoją wersję czy wziąć tę zapisaną teraz? Wszystko inne, "
                                         "co zmieniono, zostanie zapisane w obu przypadkach.");
}

// The question about a field another program changed too, in Polish: the field's caption
// and both values.
void PolishTest::conflictQuestion()
{
    QFETCH(bool, row);
    ScratchDir dir;
    BoxRecorder boxes;
    QuestionRecorder questions;
    QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm"),
                        QStringLiteral("quillmere_pl.qm")));
    QTranslator toolkit;
    QTranslator application;
    installTranslators(*qApp, toolkit, application, QStringLiteral("pl_PL"));
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Pan Tadeusz"), 1);
    Fixture::addAuthor(1, {"Adam Mickiewicz", "", "", ""});
    {
        Quillmere w;
        w.show();
        if (row) {
            auto *authors = w.findChild<QTableWidget *>(QStringLiteral("tableWidget_Autorzy"));
            authors->item(0, 5)->setText(QStringLiteral("mój"));
            Fixture::exec(QStringLiteral("UPDATE qmra SET rozdz = 'ich' WHERE id = 1"));
        } else {
            w.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"))->setText(QStringLiteral("mój tytuł"));
            Fixture::exec(QStringLiteral("UPDATE qmrmain SET tytul = 'ich tytuł' WHERE id = 1"));
        }
        QTest::mouseClick(w.findChild<QAbstractButton *>(QStringLiteral("pushButton_SAVE")),
                          Qt::LeftButton);
    }
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(questions.questions.size(), 1);
    QTEST(questions.questions.first().title, "title");
    QTEST(questions.questions.first().text, "text");
    QCOMPARE(questions.questions.first().answers,
             (QStringList{QStringLiteral("Zachowaj moją wersję"), QStringLiteral("Weź zapisaną")}));

    QCoreApplication::removeTranslator(&application);
    QCoreApplication::removeTranslator(&toolkit);
}

void PolishTest::pluralForms_data()
{
    QTest::addColumn<QString>("count"); // what is counted, and where it shows
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");

    const struct
    {
        const char *count;
        int n;
        const char *text;
    } rows[] = {
        {"books found", 1, "Znaleziono 1 książkę"},
        {"books found", 2, "Znaleziono 2 książki"},
        {"books found", 5, "Znaleziono 5 książek"},
        {"books found", 22, "Znaleziono 22 książki"},
        {"books listed", 1, "1 z 1 książki"},
        {"books listed", 2, "2 z 2 książek"},
        {"books listed", 5, "5 z 5 książek"},
        {"books listed", 22, "22 z 22 książek"},
        {"loan period", 1, "Wypożyczone książki: 0, po terminie: 0 (okres wypożyczenia: 1 dzień)"},
        {"loan period", 2, "Wypożyczone książki: 0, po terminie: 0 (okres wypożyczenia: 2 dni)"},
        {"loan period", 5, "Wypożyczone książki: 0, po terminie: 0 (okres wypożyczenia: 5 dni)"},
        {"loan period", 22, "Wypożyczone książki: 0, po terminie: 0 (okres wypożyczenia: 22 dni)"},
    };
    for (const auto &row : rows)
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(row.count)).arg(row.n)))
            << QString::fromLatin1(row.count) << row.n << QString::fromUtf8(row.text);
}

// Counts take the Polish form their number asks for (1 książka, 2 książki, 5 książek,
// 22 książki), where the user sees them: a search's note on the status line, the filtered
// books list's count, the loan period in the Loans window.
void PolishTest::pluralForms()
{
    QFETCH(QString, count);
    QFETCH(int, n);
    ScratchDir dir;
    BoxRecorder boxes;
    QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm"),
                        QStringLiteral("quillmere_pl.qm")));
    QTranslator toolkit;
    QTranslator application;
    installTranslators(*qApp, toolkit, application, QStringLiteral("pl_PL"));
    Fixture::createCatalogue();
    for (int i = 1; i <= n; ++i)
        Fixture::addBook(QStringLiteral("Tom %1").arg(i), i);
    if (count == QLatin1String("loan period")) {
        ProgramSettings settings;
        settings.setLoanPeriod(n);
        QVERIFY(settings.save());
    }
    QString shown;
    {
        Quillmere w;
        w.show();
        if (count == QLatin1String("books found")) {
            w.findChild<QAction *>(QStringLiteral("actionWyszukaj"))->trigger();
            Wyszukaj *search = nullptr;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<Wyszukaj *>(widget); dialog && dialog->isVisible())
                    search = dialog;
            QVERIFY(search);
            search->findChild<QLineEdit *>(QStringLiteral("lineEdit_SzFraza"))->setText(QStringLiteral("Tom"));
            QTest::mouseClick(search->findChild<QPushButton *>(QStringLiteral("pushButton_Search")),
                              Qt::LeftButton);
            shown = w.statusBar()->currentMessage();
        } else if (count == QLatin1String("books listed")) {
            QTest::keyClicks(w.findChild<QLineEdit *>(QStringLiteral("lineEdit_Filter")), QStringLiteral("Tom"));
            auto *label = w.findChild<QLabel *>(QStringLiteral("label_FilterCount"));
            QTRY_VERIFY(label->isVisibleTo(&w));
            shown = label->text();
        } else {
            w.findChild<QAction *>(QStringLiteral("actionLoans"))->trigger();
            auto *loans = w.findChild<LoansWindow *>();
            QVERIFY(loans);
            shown = loans->findChild<QLabel *>(QStringLiteral("label_Status"))->text();
        }
        w.close();
    }
    QTEST(shown, "text");
    QCOMPARE(boxes.titles(), QStringList());

    QCoreApplication::removeTranslator(&application);
    QCoreApplication::removeTranslator(&toolkit);
}

void PolishTest::programSpeaksTheLocale_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<bool>("translationFile");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");

    QTest::newRow("LANG Polish: search") << "pl_PL.UTF-8"
                                         << "" << true << "search"
                                         << "Wyszukaj";
    QTest::newRow("LANG Polish: system print dialog") << "pl_PL.UTF-8"
                                                      << "" << true << "print"
                                                      << "Drukowanie";
    QTest::newRow("LC_ALL Polish over English LANG") << "en_US.UTF-8"
                                                     << "pl_PL.UTF-8" << true << "search"
                                                     << "Wyszukaj";
    QTest::newRow("English: search") << "en_US.UTF-8"
                                     << "" << true << "search"
                                     << "QMR - Search";
    QTest::newRow("English: system print dialog") << "en_US.UTF-8"
                                                  << "" << true << "print"
                                                  << "Print";
    QTest::newRow("Polish without quillmere_pl.qm: search") << "pl_PL.UTF-8"
                                                            << "" << false << "search"
                                                            << "QMR - Search";
    QTest::newRow("Polish without quillmere_pl.qm: print dialog") << "pl_PL.UTF-8"
                                                                  << "" << false << "print"
                                                                  << "Drukowanie";
}

void PolishTest::programSpeaksTheLocale()
{
    QFETCH(QString, lang);
    QFETCH(QString, lcAll);
    QFETCH(bool, translationFile);
    QFETCH(QString, window);
    QFETCH(QString, title);

    ScratchDir dir;
    // Settings of its own: the forms as drawn, where the clicks below land.
    QVERIFY(QDir().mkpath(QStringLiteral("config/quillmere")));
    {
        QFile conf(QStringLiteral("config/quillmere/quillmere.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[forms]\nsize=100\n");
    }
    // A copy of the program alone, since it finds the translations beside itself first.
    QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere"), QStringLiteral("quillmere")));
    if (translationFile)
        QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm"),
                            QStringLiteral("quillmere_pl.qm")));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "DISPLAY"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANG"), lang);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    if (!lcAll.isEmpty())
        environment.insert(QStringLiteral("LC_ALL"), lcAll);

    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("sh"),
              {"-c", QLatin1String(XServerScript), "xserver", "sh", "-c",
               QLatin1String(ObserveScript), "observe",
               dir.filePath(QStringLiteral("quillmere")), window});
    QVERIFY(run.waitForStarted());
    QVERIFY(run.waitForFinished(120000));
    const QString output = QString::fromUtf8(run.readAll());
    QVERIFY2(output.contains(QStringLiteral("title: ") + title + QLatin1Char('\n')),
             qPrintable(output));
}

QTEST_MAIN(PolishTest)
#include "tst_polish.moc"
