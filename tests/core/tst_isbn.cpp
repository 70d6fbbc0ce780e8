// Codes typed or scanned as ISBNs: which are refused and why, the ISBN-13 they stand for,
// their hyphenation by the published ranges, and the comparison the search runs in SQL
// agreeing with the one in C++.

#include "core/model/isbn.h"
#include "core/store/sqlitehandle.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Isbn::Problem)

class TestIsbn : public QObject
{
    Q_OBJECT

private slots:
    void codesAreChecked_data();
    void codesAreChecked();
    void refusalsSayWhy_data();
    void refusalsSayWhy();
    void isbnsAreHyphenatedByTheirRanges_data();
    void isbnsAreHyphenatedByTheirRanges();
    void sqlComparisonAgrees_data();
    void sqlComparisonAgrees();
    void missingRangeTableStopsTheBuild();
};

void TestIsbn::codesAreChecked_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<Isbn::Problem>("problem");
    QTest::addColumn<QString>("isbn13");
    using P = Isbn::Problem;
    QTest::newRow("ISBN-13") << "9788374805728" << P::None << "9788374805728";
    QTest::newRow("ISBN-13 hyphenated") << "978-83-7480-572-8" << P::None << "9788374805728";
    QTest::newRow("ISBN-13 with blanks") << " 978 0 306 40615 7 " << P::None << "9780306406157";
    QTest::newRow("ISBN-13 with en dashes") << "978–0–306–40615–7" << P::None << "9780306406157";
    QTest::newRow("ISBN-10") << "0306406152" << P::None << "9780306406157";
    QTest::newRow("ISBN-10 hyphenated") << "0-306-40615-2" << P::None << "9780306406157";
    QTest::newRow("ISBN-10 ending in X") << "080442957X" << P::None << "9780804429573";
    QTest::newRow("ISBN-10 lowercase x") << "1-55404-295-x" << P::None << "9781554042951";
    QTest::newRow("979 ISBN") << "9791069083424" << P::None << "9791069083424";
    QTest::newRow("979-8 ISBN") << "979-8-200-00000-5" << P::None << "9798200000005";
    QTest::newRow("wrong check digit") << "9788374805727" << P::CheckDigit << "";
    QTest::newRow("wrong ISBN-10 check digit") << "0306406153" << P::CheckDigit << "";
    QTest::newRow("ISBN-10 X where 2 belongs") << "030640615X" << P::CheckDigit << "";
    QTest::newRow("EAN-13 of a grocery") << "5901234123457" << P::NotIsbn << "";
    QTest::newRow("ISMN (979-0)") << "9790260000438" << P::NotIsbn << "";
    QTest::newRow("price add-on") << "51299" << P::AddOn << "";
    QTest::newRow("12 digits") << "978837480572" << P::Length << "";
    QTest::newRow("14 digits") << "97883748057280" << P::Length << "";
    QTest::newRow("9 digits") << "830700000" << P::Length << "";
    QTest::newRow("letters") << "97883748O5728" << P::Characters << "";
    QTest::newRow("ISBN prefix word") << "ISBN 9788374805728" << P::Characters << "";
    QTest::newRow("X inside") << "03064X6152" << P::Characters << "";
    QTest::newRow("X ending an ISBN-13") << "978837480572X" << P::Characters << "";
    QTest::newRow("empty") << "" << P::Empty << "";
    QTest::newRow("hyphens only") << " - - " << P::Empty << "";
}

void TestIsbn::codesAreChecked()
{
    QFETCH(QString, code);
    QFETCH(Isbn::Problem, problem);
    QFETCH(QString, isbn13);
    const Isbn::Check check = Isbn::check(code);
    QCOMPARE(check.problem, problem);
    QCOMPARE(check.ok(), problem == Isbn::Problem::None);
    QCOMPARE(Isbn::isbn13(code), isbn13);
    // The one rule of telling ISBNs apart gives the same ISBN-13 for every valid code.
    if (check.ok())
        QCOMPARE(Isbn::normalised(code), isbn13);
}

void TestIsbn::refusalsSayWhy_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("check digit") << "9788374805727"
                                 << "9788374805727: the check digit should be 8 — typed wrong?";
    QTest::newRow("ISBN-10 check digit X") << "0-8044-2957-1"
                                           << "0-8044-2957-1: the check digit should be X — typed wrong?";
    QTest::newRow("add-on") << "51299" << "51299: a price add-on, not an ISBN — scan the larger barcode";
    QTest::newRow("other barcode") << "5901234123457"
                                   << "5901234123457: not an ISBN (an ISBN-13 starts with 978 or 979)";
    QTest::newRow("length") << "97883748057" << "97883748057: an ISBN has 10 or 13 digits";
    QTest::newRow("letters") << "abc" << "abc: an ISBN holds only digits (an ISBN-10 may end in X)";
    QTest::newRow("valid") << "9788374805728" << "";
}

void TestIsbn::refusalsSayWhy()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(Isbn::problemText(Isbn::check(code), code), text);
}

void TestIsbn::isbnsAreHyphenatedByTheirRanges_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("hyphenated");
    QTest::newRow("Polish 83, 4-digit publisher") << "9788374805728" << "978-83-7480-572-8";
    QTest::newRow("Polish 83, 2-digit publisher") << "9788301000004" << "978-83-01-00000-4";
    QTest::newRow("Polish 83 as ISBN-10") << "8374805722" << "83-7480-572-2";
    QTest::newRow("English 0, 3-digit publisher") << "9780306406157" << "978-0-306-40615-7";
    QTest::newRow("English 0, 2-digit publisher") << "0198534531" << "0-19-853453-1";
    QTest::newRow("English 0 from hyphens elsewhere") << "0-3064-0615-2" << "0-306-40615-2";
    QTest::newRow("English 1, 5-digit publisher") << "9781843560289" << "978-1-84356-028-9";
    QTest::newRow("English 1 as ISBN-10 with X") << "155404295x" << "1-55404-295-X";
    QTest::newRow("French 979-10") << "9791069083424" << "979-10-690-8342-4";
    QTest::newRow("United States 979-8") << "9798200000005" << "979-8-200-00000-5";
    QTest::newRow("group with no such publisher range") << "9791200000006" << "9791200000006";
    QTest::newRow("group not given out") << "979-13-00000-00-5" << "9791300000005";
    QTest::newRow("invalid stays as given") << "978-83-7480-572-7" << "978-83-7480-572-7";
}

void TestIsbn::isbnsAreHyphenatedByTheirRanges()
{
    QFETCH(QString, code);
    QFETCH(QString, hyphenated);
    QCOMPARE(Isbn::hyphenated(code), hyphenated);
}

void TestIsbn::sqlComparisonAgrees_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("ISBN-13") << "978-83-7480-572-8";
    QTest::newRow("ISBN-10") << "0-306-40615-2";
    QTest::newRow("ISBN-10 lowercase x") << "1 55404 295 x";
    QTest::newRow("Polish text around") << "ISBN: 83–7480–572–2 (oprawa twarda, żółta)";
    QTest::newRow("emoji and digits") << "📚 12345";
    QTest::newRow("X inside an ISBN-10's digits") << "0X06406152";
    QTest::newRow("long text") << QString(200, QLatin1Char('7')) + "ą";
    QTest::newRow("empty") << "";
}

void TestIsbn::sqlComparisonAgrees()
{
    QFETCH(QString, stored);
    const QString name = QStringLiteral("isbn-sql");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QVERIFY(Isbn::installSqlFunction(sqliteHandle(db)));
        QSqlQuery query(db);
        QVERIFY(query.prepare(QStringLiteral("SELECT %1(?)").arg(QLatin1String(Isbn::SqlFunctionName))));
        query.addBindValue(stored);
        QVERIFY(query.exec());
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), Isbn::normalised(stored));
    }
    QSqlDatabase::removeDatabase(name);
}

// The build turns python3-stdnum's table into the program's; without it the build stops
// and names the package.
void TestIsbn::missingRangeTableStopsTheBuild()
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("table.cpp"));
    QProcess cmake;
    cmake.start(QStringLiteral(QUILLMERE_CMAKE_COMMAND),
                {QStringLiteral("-DINPUT=%1").arg(dir.filePath(QStringLiteral("isbn.dat"))),
                 QStringLiteral("-DOUTPUT=%1").arg(output), QStringLiteral("-P"),
                 QStringLiteral(QUILLMERE_ISBN_RANGES_SCRIPT)});
    QVERIFY(cmake.waitForFinished(60000));
    QVERIFY(cmake.exitCode() != 0);
    const QString said = QString::fromUtf8(cmake.readAllStandardError()).simplified();
    QVERIFY2(said.contains(QStringLiteral("is missing. Install Debian's python3-stdnum")), qPrintable(said));
    QVERIFY(!QFile::exists(output));

    // A file that is not the table is refused too.
    QFile other(dir.filePath(QStringLiteral("isbn.dat")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("# some other file\n978\n 0-5\n");
    other.close();
    cmake.start(QStringLiteral(QUILLMERE_CMAKE_COMMAND),
                {QStringLiteral("-DINPUT=%1").arg(other.fileName()),
                 QStringLiteral("-DOUTPUT=%1").arg(output), QStringLiteral("-P"),
                 QStringLiteral(QUILLMERE_ISBN_RANGES_SCRIPT)});
    QVERIFY(cmake.waitForFinished(60000));
    QVERIFY(cmake.exitCode() != 0);
    QVERIFY(QString::fromUtf8(cmake.readAllStandardError()).contains(QStringLiteral("python3-stdnum")));
    QVERIFY(!QFile::exists(output));
}

QTEST_GUILESS_MAIN(TestIsbn)
#include "tst_isbn.moc"
