// Pictures of the forms for the user's manual, in the manual's language:
//
//   manualpictures OUTDIR LANGUAGE TRANSLATIONS_DIR
//
// Each form is built as the program builds it, over a small sample catalogue made in a
// scratch folder, and drawn into OUTDIR/<form>.png. The build runs it whenever a form
// changes, so the manual never shows an old form.

#include "core/model/bookfields.h"
#include "core/store/catalogue.h"
#include "core/model/loandate.h"
#include "forms/about/about.h"
#include "forms/loans/loanswindow.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/print/drukuj.h"
#include "forms/search/wyszukaj.h"
#include "forms/settings/settingsdialog.h"
#include "manual/picturescreen.h"
#include "forms/stats/statisticswindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

struct SampleBook
{
    QStringList fields; // in form order
    QStringList authors;
    QStringList edition;
    QStringList loan;
};

const char *const InsertSql = "INSERT INTO %1 (%2) VALUES (%3)";
const char *const LastBookSql = "SELECT max(id) FROM qmrmain";

// Inserts one row of `table`; the values are bound in the order of `columns`.
bool insertRow(QSqlDatabase db, const char *table, const QStringList &columns, const QVariantList &values)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query(db);
    if (!query.prepare(QString::fromLatin1(InsertSql)
                           .arg(QLatin1String(table), columns.join(QStringLiteral(", ")),
                                marks.join(QStringLiteral(", ")))))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

bool addSample(const SampleBook &book)
{
    CatalogueConnection catalogue;
    QSqlDatabase db = catalogue.database();
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < BookFieldCount; ++i) {
        columns << QLatin1String(BookFields[i].column);
        values << book.fields.value(i, QStringLiteral(""));
    }
    if (!insertRow(db, "qmrmain", columns, values))
        return false;
    QSqlQuery last(db);
    if (!last.exec(QLatin1String(LastBookSql)) || !last.next())
        return false;
    const int id = last.value(0).toInt();
    const QStringList *details[DetailTableCount] = {&book.authors, &book.edition, &book.loan};
    for (int table = 0; table < DetailTableCount; ++table) {
        const DetailSchema &schema = DetailSchemas[table];
        const QStringList &texts = *details[table];
        if (texts.isEmpty())
            continue;
        QStringList detailColumns{QStringLiteral("id_m")};
        QVariantList detailValues{id};
        for (int field = 0; field < schema.fieldCount; ++field) {
            detailColumns << QLatin1String(schema.fields[field].column);
            detailValues << texts.value(field, QStringLiteral(""));
        }
        if (!insertRow(db, schema.table, detailColumns, detailValues))
            return false;
    }
    return true;
}

QList<SampleBook> samples(bool polish)
{
    if (polish)
        return {{{QStringLiteral("Lalka"), QStringLiteral(""), QStringLiteral("Powieść"), QStringLiteral("1"),
                  QStringLiteral("1890"), QStringLiteral("Gebethner i Wolff"), QStringLiteral("polski"),
                  QStringLiteral("Powieść o Stanisławie Wokulskim, kupcu w Warszawie."),
                  QStringLiteral("Anna Nowak"), QStringLiteral("ul. Długa 5, Kraków"),
                  QStringLiteral("Antykwariat pod Globusem"), QStringLiteral("ul. Floriańska 12, Kraków"),
                  QStringLiteral("antykwariat.example.pl"), QStringLiteral("680"), QStringLiteral("B5"),
                  QStringLiteral("twarda"), QStringLiteral("45 zł"), QStringLiteral("978-83-240-0001-2")},
                 {QStringLiteral("Bolesław Prus"), QStringLiteral("polska"), QStringLiteral("powieść"),
                  QStringLiteral("wszystkie")},
                 {QStringLiteral("1890"), QStringLiteral("Gebethner i Wolff"), QStringLiteral("polski"),
                  QStringLiteral("1"), QStringLiteral("Polska")},
                 {QStringLiteral("Jan Kowalski"), QStringLiteral("2026-11-02"), QStringLiteral(""),
                  QStringLiteral("dobry"), QStringLiteral("")}},
                {{QStringLiteral("Quo vadis")}, {QStringLiteral("Henryk Sienkiewicz")}, {}, {}}};
    return {{{QStringLiteral("Pride and Prejudice"), QStringLiteral(""), QStringLiteral("Novel"),
              QStringLiteral("1"), QStringLiteral("1813"), QStringLiteral("T. Egerton"), QStringLiteral("English"),
              QStringLiteral("The story of Elizabeth Bennet and Mr Darcy."), QStringLiteral("Anne Smith"),
              QStringLiteral("5 Long Street, York"), QStringLiteral("The Old Bookshop"),
              QStringLiteral("12 Market Square, York"), QStringLiteral("oldbookshop.example.org"),
              QStringLiteral("432"), QStringLiteral("Octavo"), QStringLiteral("Hardback"), QStringLiteral("£30"),
              QStringLiteral("978-0-14-143951-8")},
             {QStringLiteral("Jane Austen"), QStringLiteral("British"), QStringLiteral("Novels"),
              QStringLiteral("All")},
             {QStringLiteral("1813"), QStringLiteral("T. Egerton"), QStringLiteral("English"), QStringLiteral("1"),
              QStringLiteral("United Kingdom")},
             {QStringLiteral("John Brown"), QStringLiteral("2026-11-02"), QStringLiteral(""), QStringLiteral("Good"),
              QStringLiteral("")}},
            {{QStringLiteral("Emma")}, {QStringLiteral("Jane Austen")}, {}, {}}};
}

bool save(QWidget *form, const QString &dir, const QString &name)
{
    form->show();
    QApplication::processEvents();
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    const bool saved = form->grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: manualpictures OUTDIR LANGUAGE TRANSLATIONS_DIR\n");
        return 2;
    }
    const QString outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString language = QString::fromLocal8Bit(argv[2]);
    const QString translations = QDir(QString::fromLocal8Bit(argv[3])).absolutePath();
    QDir().mkpath(outDir);

    QTranslator toolkit;
    QTranslator own;
    toolkit.load(QStringLiteral("qt_") + language, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    own.load(QStringLiteral("quillmere_") + language, translations);
    app.installTranslator(&toolkit);
    app.installTranslator(&own);
    PictureScreen::use(app);

    // The pictures show the forms as drawn, whatever the builder's own settings say.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path()))
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    if (!CreateDatabase().isEmpty())
        return 1;
    for (const SampleBook &book : samples(language == QLatin1String("pl")))
        if (!addSample(book))
            return 1;

    bool ok = true;
    {
        Quillmere window;
        auto tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        const char *pages[] = {"main-description", "main-info", "main-librarian"};
        for (int page = 0; page < tabs->count() && page < 3; ++page) {
            tabs->setCurrentIndex(page);
            ok = save(&window, outDir, QLatin1String(pages[page])) && ok;
        }
    }
    {
        Wyszukaj search;
        search.findChild<QLineEdit *>(QStringLiteral("lineEdit_SzFraza"))->setText(QStringLiteral("a"));
        search.findChild<QPushButton *>(QStringLiteral("pushButton_Search"))->click();
        ok = save(&search, outDir, QStringLiteral("search")) && ok;
    }
    {
        Drukuj print(nullptr, Qt::WindowFlags(), 1);
        ok = save(&print, outDir, QStringLiteral("print")) && ok;
    }
    {
        SettingsDialog settings;
        ok = save(&settings, outDir, QStringLiteral("settings")) && ok;
    }
    {
        About about;
        ok = save(&about, outDir, QStringLiteral("about")) && ok;
    }
    {
        // Three books lent to two people, one of them out longer than the loan period, on a
        // fixed day so the days out stay the same from build to build.
        const bool polish = language == QLatin1String("pl");
        const QList<SampleBook> lent =
            polish ? QList<SampleBook>{{{QStringLiteral("Pan Tadeusz")}, {}, {},
                                        {QStringLiteral("Maria Wiśniewska"), QStringLiteral("2026-12-01"),
                                         QStringLiteral(""), QStringLiteral("bardzo dobry")}},
                                       {{QStringLiteral("Ferdydurke")}, {}, {},
                                        {QStringLiteral("Jan Kowalski"), QStringLiteral("12.12.2026"),
                                         QStringLiteral(""), QStringLiteral("dobry")}}}
                   : QList<SampleBook>{{{QStringLiteral("Persuasion")}, {}, {},
                                        {QStringLiteral("Mary Jones"), QStringLiteral("2026-12-01"),
                                         QStringLiteral(""), QStringLiteral("Very good")}},
                                       {{QStringLiteral("Middlemarch")}, {}, {},
                                        {QStringLiteral("John Brown"), QStringLiteral("12.12.2026"),
                                         QStringLiteral(""), QStringLiteral("Good")}}};
        for (const SampleBook &book : lent)
            if (!addSample(book))
                return 1;
        LoanDate::setToday(QDate(2026, 12, 15));
        LoansWindow loans;
        loans.findChild<QCheckBox *>(QStringLiteral("checkBox_Group"))->setChecked(true);
        ok = save(&loans, outDir, QStringLiteral("loans")) && ok;
    }
    {
        // A shelf of genres and decades more, on the same day; the picture is taken once
        // the count is shown.
        const bool polish = language == QLatin1String("pl");
        const char *const shelf[][4] = {
            {"Solaris", "Fantastyka", "Science fiction", "1961"},
            {"Cyberiada", "fantastyka", "Science fiction", "1965"},
            {"Wiedźmin", "Fantastyka ", "Fantasy", "1990"},
            {"Ferdydurke", "Powieść", "Novel", "1937"},
            {"Pan Tadeusz", "Poezja", "Poetry", "1834"},
            {"Sonety krymskie", "Poezja", "Poetry", "ok. 1826"},
            {"Zły", "Kryminał", "Crime", "1955"},
            {"Persuasion", "Powieść", "Novel", "1817"},
            {"Middlemarch", "Powieść", "Novel", "1871-12-01"},
        };
        for (const auto &book : shelf)
            if (!addSample({{QString::fromUtf8(book[0]), QString(), QString::fromUtf8(polish ? book[1] : book[2]),
                             QStringLiteral("1"), QString::fromUtf8(book[3])},
                            {}, {}, {}}))
                return 1;
        StatisticsWindow statistics;
        QEventLoop counting;
        QObject::connect(&statistics, &StatisticsWindow::counted, &counting, &QEventLoop::quit);
        QTimer::singleShot(30000, &counting, &QEventLoop::quit);
        if (statistics.isCounting())
            counting.exec();
        ok = !statistics.isCounting() && save(&statistics, outDir, QStringLiteral("statistics")) && ok;
    }
    return ok ? 0 : 1;
}
