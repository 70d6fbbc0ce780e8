// The online services' answers read into a book's fields and authors, without a network:
// the documented answers of each service (tests/data/lookup, see its README), the catalogue's
// punctuation, broken and oversized answers, and the addresses asked for an ISBN.

#include "core/lookup/bnprovider.h"
#include "core/lookup/googleprovider.h"
#include "core/lookup/lookupservices.h"
#include "core/lookup/lookuptext.h"
#include "core/lookup/openlibraryprovider.h"
#include "core/model/bookfields.h"

#include <QFile>
#include <QTest>
#include <QUrlQuery>

namespace {

const LookupProvider *provider(const QString &id)
{
    const LookupProvider *found = LookupServices::find(id);
    if (!found)
        qFatal("no service %s", qPrintable(id));
    return found;
}

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(QUILLMERE_TEST_DATA_DIR "/lookup/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    return file.readAll();
}

// "column=text" for every field found, in form order.
QStringList fieldTexts(const FoundBook &book)
{
    QStringList texts;
    for (auto it = book.fields.begin(); it != book.fields.end(); ++it)
        texts << QLatin1String(BookFields[it.key()].column) + QLatin1Char('=') + it.value();
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(LookupProvider::Answer)

class TestLookupProviders : public QObject
{
    Q_OBJECT

private slots:
    void documentedAnswersGiveTheBook_data();
    void documentedAnswersGiveTheBook();
    void brokenAnswersAreNoBook_data();
    void brokenAnswersAreNoBook();
    void catalogueTextsAreCleaned_data();
    void catalogueTextsAreCleaned();
    void requestsCarryOnlyTheIsbn_data();
    void requestsCarryOnlyTheIsbn();
};

void TestLookupProviders::documentedAnswersGiveTheBook_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("file");
    QTest::addColumn<LookupProvider::Answer>("answer");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("authors");
    using A = LookupProvider::Answer;
    QTest::newRow("BN, one author, catalogue punctuation")
        << "bn" << "bn-one-author.json" << A::Found
        << QStringList{"tytul=Lalka", "gatunek=Powieść polska", "rok_wyd=1998",
                       "wydawnictwo=Zakład Narodowy im. Ossolińskich", "jezyk_wydania=polski",
                       "INFO_IloscStr=896"}
        << QStringList{"Bolesław Prus"};
    QTest::newRow("BN, two authors and a translator, subject as genre")
        << "bn" << "bn-two-authors.json" << A::Found
        << QStringList{"tytul=Dobry omen : prawdziwa i rzetelna przepowiednia Agnes Nutter, wiedźmy",
                       "gatunek=Fantastyka angielska", "rok_wyd=2012", "wydawnictwo=Prószyński i S-ka",
                       "jezyk_wydania=polski"}
        << QStringList{"Terry Pratchett", "Neil Gaiman"};
    QTest::newRow("BN, title only") << "bn" << "bn-title-only.json" << A::Found
                                    << QStringList{"tytul=Śpiewnik domowy"} << QStringList();
    QTest::newRow("BN, not found") << "bn" << "bn-not-found.json" << A::NotFound << QStringList() << QStringList();
    QTest::newRow("Open Library, documented example")
        << "openlibrary" << "openlibrary-data.json" << A::Found
        << QStringList{"tytul=Zen speaks", "gatunek=Caricatures and cartoons", "rok_wyd=1994",
                       "wydawnictwo=Anchor Books", "INFO_IloscStr=159"}
        << QStringList{"Zhizhong Cai"};
    QTest::newRow("Open Library, two authors, pages from the pagination")
        << "openlibrary" << "openlibrary-two-authors.json" << A::Found
        << QStringList{"tytul=Good Omens", "rok_wyd=2006", "wydawnictwo=HarperTorch", "INFO_IloscStr=412"}
        << QStringList{"Terry Pratchett", "Neil Gaiman"};
    QTest::newRow("Open Library, not found")
        << "openlibrary" << "openlibrary-not-found.json" << A::NotFound << QStringList() << QStringList();
    QTest::newRow("Google Books, Polish book")
        << "google" << "google-volume.json" << A::Found
        << QStringList{"tytul=Solaris", "gatunek=Fiction", "rok_wyd=2012", "wydawnictwo=Wydawnictwo Literackie",
                       "jezyk_wydania=polski", "INFO_IloscStr=336"}
        << QStringList{"Stanisław Lem"};
    QTest::newRow("Google Books, two authors, fields missing")
        << "google" << "google-two-authors.json" << A::Found
        << QStringList{"tytul=Good Omens", "rok_wyd=2006", "jezyk_wydania=English"}
        << QStringList{"Terry Pratchett", "Neil Gaiman"};
    QTest::newRow("Google Books, not found")
        << "google" << "google-not-found.json" << A::NotFound << QStringList() << QStringList();
}

void TestLookupProviders::documentedAnswersGiveTheBook()
{
    QFETCH(QString, service);
    QFETCH(QString, file);
    QFETCH(LookupProvider::Answer, answer);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, authors);
    const LookupProvider::Parsed parsed = provider(service)->parse(fixture(file));
    QCOMPARE(parsed.answer, answer);
    QCOMPARE(fieldTexts(parsed.book), fields);
    QCOMPARE(parsed.book.authors, authors);
    QCOMPARE(parsed.book.service, answer == LookupProvider::Answer::Found ? provider(service)->name() : QString());
}

void TestLookupProviders::brokenAnswersAreNoBook_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<LookupProvider::Answer>("answer");
    using A = LookupProvider::Answer;
    // A documented answer padded past the cap, so only its size is wrong.
    auto oversized = [](const QString &file) {
        QByteArray body = fixture(file);
        body.insert(body.indexOf('{') + 1, "\"padding\": \"" + QByteArray(int(LookupProvider::MaximumBody), 'x') + "\",");
        return body;
    };
    for (const char *service : {"bn", "openlibrary", "google"}) {
        const QByteArray name(service);
        QTest::newRow(name + ", cut off") << service << QByteArray("{\"bibs\": [{\"title\": \"Lal") << A::Unreadable;
        QTest::newRow(name + ", not JSON") << service << QByteArray("<html>Service Unavailable</html>") << A::Unreadable;
        QTest::newRow(name + ", a list") << service << QByteArray("[]") << A::Unreadable;
        QTest::newRow(name + ", empty body") << service << QByteArray() << A::Unreadable;
    }
    QTest::newRow("bn, over the cap") << "bn" << oversized("bn-one-author.json") << A::TooLarge;
    QTest::newRow("openlibrary, over the cap") << "openlibrary" << oversized("openlibrary-data.json") << A::TooLarge;
    QTest::newRow("google, over the cap") << "google" << oversized("google-volume.json") << A::TooLarge;
    QTest::newRow("bn, no list of records") << "bn" << QByteArray("{\"nextPage\": \"\"}") << A::Unreadable;
    QTest::newRow("google, neither items nor a count") << "google" << QByteArray("{\"kind\": \"books#volumes\"}")
                                                       << A::Unreadable;
    QTest::newRow("openlibrary, the key holds no object") << "openlibrary" << QByteArray("{\"ISBN:1\": 5}")
                                                          << A::Unreadable;
}

void TestLookupProviders::brokenAnswersAreNoBook()
{
    QFETCH(QString, service);
    QFETCH(QByteArray, body);
    QFETCH(LookupProvider::Answer, answer);
    const LookupProvider::Parsed parsed = provider(service)->parse(body);
    QCOMPARE(parsed.answer, answer);
    QVERIFY(parsed.book.isEmpty());
}

void TestLookupProviders::catalogueTextsAreCleaned_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("title with statement") << "title" << "Pan Tadeusz / Adam Mickiewicz." << "Pan Tadeusz";
    QTest::newRow("title ending in colon") << "title" << "Ogniem i mieczem :" << "Ogniem i mieczem";
    QTest::newRow("title ending in semicolon") << "title" << "Krzyżacy ;" << "Krzyżacy";
    QTest::newRow("title ending in full stop") << "title" << "Quo vadis." << "Quo vadis";
    QTest::newRow("title, punctuation inside kept") << "title" << "Ferdydurke : powieść / Witold Gombrowicz ;"
                                                    << "Ferdydurke : powieść";
    QTest::newRow("title with abbreviation kept") << "title" << "Smith & Co." << "Smith & Co.";
    QTest::newRow("blanks made single") << "clean" << "  Wydawnictwo   Znak ,  " << "Wydawnictwo Znak";
    QTest::newRow("several marks in a row") << "clean" << "Kraków : ;" << "Kraków";
    QTest::newRow("name with dates") << "name" << "Prus, Bolesław (1847-1912)." << "Bolesław Prus";
    QTest::newRow("name with open dates") << "name" << "Tokarczuk, Olga (1962- )" << "Olga Tokarczuk";
    QTest::newRow("name with dates after a comma") << "name" << "Sienkiewicz, Henryk, 1846-1916." << "Henryk Sienkiewicz";
    QTest::newRow("name in reading order") << "name" << "Stanisław Lem" << "Stanisław Lem";
    QTest::newRow("year in brackets") << "year" << "[2012]" << "2012";
    QTest::newRow("year after cop.") << "year" << "cop. 2010." << "2010";
    QTest::newRow("year in a date") << "year" << "November 28, 2006" << "2006";
    QTest::newRow("no year") << "year" << "s.a." << "s.a.";
    QTest::newRow("pages after roman ones") << "pages" << "CXXXVI, 896 s. ;" << "896";
    QTest::newRow("no pages") << "pages" << "1 vol. (unpaged)" << "1";
    QTest::newRow("nothing numeric") << "pages" << "[ca] s." << "";
    QTest::newRow("Polish code") << "language" << "pl" << "polski";
    QTest::newRow("English code") << "language" << "en" << "English";
    QTest::newRow("German code") << "language" << "de" << "Deutsch";
    QTest::newRow("a language's name") << "language" << "polski" << "polski";
}

void TestLookupProviders::catalogueTextsAreCleaned()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString result;
    if (kind == QLatin1String("title"))
        result = LookupText::title(text);
    else if (kind == QLatin1String("clean"))
        result = LookupText::cleaned(text);
    else if (kind == QLatin1String("name"))
        result = LookupText::personName(text);
    else if (kind == QLatin1String("year"))
        result = LookupText::year(text);
    else if (kind == QLatin1String("pages"))
        result = LookupText::pages(text);
    else
        result = LookupText::languageName(text);
    QCOMPARE(result, expected);
}

void TestLookupProviders::requestsCarryOnlyTheIsbn_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<QStringList>("urls");
    QTest::newRow("BN, ISBN-13 then its ISBN-10")
        << "bn" << "9788304045088"
        << QStringList{"https://data.bn.org.pl/api/bibs.json?isbnIssn=9788304045088",
                       "https://data.bn.org.pl/api/bibs.json?isbnIssn=8304045087"};
    QTest::newRow("BN, ISBN-10 with X") << "bn" << "9780804429573"
                                        << QStringList{"https://data.bn.org.pl/api/bibs.json?isbnIssn=9780804429573",
                                                       "https://data.bn.org.pl/api/bibs.json?isbnIssn=080442957X"};
    QTest::newRow("BN, 979 has no ISBN-10") << "bn" << "9791032305690"
                                            << QStringList{"https://data.bn.org.pl/api/bibs.json?isbnIssn=9791032305690"};
    QTest::newRow("Open Library")
        << "openlibrary" << "9780385472579"
        << QStringList{"https://openlibrary.org/api/books?bibkeys=ISBN:9780385472579&format=json&jscmd=data"};
    QTest::newRow("Google Books") << "google" << "9788308049409"
                                  << QStringList{"https://www.googleapis.com/books/v1/volumes?q=isbn:9788308049409"};
}

void TestLookupProviders::requestsCarryOnlyTheIsbn()
{
    QFETCH(QString, service);
    QFETCH(QString, isbn);
    QFETCH(QStringList, urls);
    const LookupProvider *asked = provider(service);
    QStringList made;
    for (const QUrl &url : asked->requests(asked->defaultBase(), isbn))
        made << url.toString();
    QCOMPARE(made, urls);
    // A base address of the tests keeps its own path.
    const QUrl local(QStringLiteral("http://127.0.0.1:8080/") + service + QLatin1Char('/'));
    for (const QUrl &url : asked->requests(local, isbn))
        QVERIFY2(url.toString().startsWith(local.toString()), qPrintable(url.toString()));
}

QTEST_GUILESS_MAIN(TestLookupProviders)
#include "tst_lookupproviders.moc"
