// The one network client and the lookup over it, against servers this test starts on
// 127.0.0.1: every failure ends in its sentence and no body, redirects stay within the
// service, a service is asked once a second at most, and the user's settings decide what is
// asked, in which order, and whether anything is asked at all.

#include "lookupserver.h"
#include "testsupport.h"

#include "core/lookup/booklookup.h"
#include "core/lookup/lookupclient.h"
#include "core/lookup/lookupprovider.h"
#include "core/lookup/lookupservices.h"
#include "core/lookup/lookupsettings.h"
#include "core/settings/maker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(QUILLMERE_TEST_DATA_DIR "/lookup/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    return file.readAll();
}

// Waits for the one answer of a fetch.
Fetched fetchOnce(LookupClient &client, const QString &service, const QUrl &base, const QUrl &url)
{
    QObject context;
    Fetched result;
    int answers = 0;
    client.fetch(service, base, url, &context, [&](const Fetched &fetched) {
        result = fetched;
        ++answers;
    });
    if (!QTest::qWaitFor([&] { return answers > 0; }, 20000))
        return Fetched{false, QByteArray(), QStringLiteral("no answer")};
    QTest::qWait(50); // a second answer would come now
    if (answers != 1)
        qWarning("%d answers", answers);
    return answers == 1 ? result : Fetched{false, QByteArray(), QStringLiteral("answers: %1").arg(answers)};
}

} // namespace

Q_DECLARE_METATYPE(LookupServer::Answer)

class TestLookupClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void failuresEndInASentence_data();
    void failuresEndInASentence();
    void redirectWithinTheServiceIsFollowed();
    void requestNamesTheProgram();
    void serviceIsAskedOnceASecond();
    void lookupFollowsTheSettings_data();
    void lookupFollowsTheSettings();
    void lookupCancelledSaysNothing();

private:
    std::unique_ptr<ScratchDir> m_dir;
    std::unique_ptr<LookupServer> m_server;
};

void TestLookupClient::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestLookupClient::init()
{
    m_dir = std::make_unique<ScratchDir>();
    m_server = std::make_unique<LookupServer>();
    QVERIFY(m_server->isListening());
    for (const LookupProvider *service : LookupServices::all())
        qputenv(service->baseVariable(), m_server->base(service->id()).toEncoded());
}

void TestLookupClient::cleanup()
{
    for (const LookupProvider *service : LookupServices::all())
        qunsetenv(service->baseVariable());
    m_server.reset();
    m_dir.reset();
}

void TestLookupClient::failuresEndInASentence_data()
{
    QTest::addColumn<LookupServer::Answer>("answer");
    QTest::addColumn<QString>("address"); // what is asked; empty: the server's /ol/asked
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<int>("requests"); // what reached the server
    QTest::addColumn<int>("timeout");  // ms; short only where the wait is what is tested
    using K = LookupServer::Kind;
    const QByteArray big(3 * 1024 * 1024, 'x');
    QTest::newRow("silent") << LookupServer::Answer{200, "{}", K::Silent, {}} << QString()
                            << "No answer from Open Library within 0.3 s" << 1 << 300;
    QTest::newRow("slow, stops in the middle")
        << LookupServer::Answer{200, fixture("openlibrary-data.json"), K::Stall, {}} << QString()
        << "No answer from Open Library within 0.3 s" << 1 << 300;
    QTest::newRow("404") << LookupServer::Answer{404, "<html>Not Found</html>", K::Normal, {}} << QString()
                         << "Open Library answered with an error (404 Not Found)" << 1 << 10000;
    QTest::newRow("500") << LookupServer::Answer{500, "", K::Normal, {}} << QString()
                         << "Open Library answered with an error (500 Internal Server Error)" << 1 << 10000;
    QTest::newRow("redirect to another host")
        << LookupServer::Answer{302, "", K::Normal, "http://books.example.org/ol/asked"} << QString()
        << "Open Library sent the request on to another address (books.example.org), which was not followed" << 1 << 10000;
    QTest::newRow("redirect to another port")
        << LookupServer::Answer{302, "", K::Normal, "http://127.0.0.1:1/ol/asked"} << QString()
        << "Open Library sent the request on to another address (127.0.0.1), which was not followed" << 1 << 10000;
    QTest::newRow("3 MB with its length") << LookupServer::Answer{200, big, K::Normal, {}} << QString()
                                          << "The answer from Open Library is larger than 2 MB and was not read" << 1 << 10000;
    QTest::newRow("3 MB without a length") << LookupServer::Answer{200, big, K::Streamed, {}} << QString()
                                           << "The answer from Open Library is larger than 2 MB and was not read" << 1 << 10000;
    QTest::newRow("plain HTTP elsewhere") << LookupServer::Answer{} << "http://192.0.2.1/ol/asked"
                                          << "The address of Open Library is not a secure one (http://192.0.2.1/ol/asked): nothing was sent"
                                          << 0 << 10000;
    QTest::newRow("another scheme") << LookupServer::Answer{} << "ftp://127.0.0.1/ol/asked"
                                    << "The address of Open Library is not a secure one (ftp://127.0.0.1/ol/asked): nothing was sent"
                                    << 0 << 10000;
}

void TestLookupClient::failuresEndInASentence()
{
    QFETCH(LookupServer::Answer, answer);
    QFETCH(QString, address);
    QFETCH(QString, sentence);
    QFETCH(int, requests);
    QFETCH(int, timeout);
    m_server->answer("/ol/asked", answer);
    LookupClient client;
    client.setTimeout(timeout);
    const QUrl base = m_server->base(QStringLiteral("ol"));
    const QUrl url = address.isEmpty() ? base.resolved(QUrl(QStringLiteral("asked"))) : QUrl(address);
    const Fetched fetched = fetchOnce(client, QStringLiteral("Open Library"), base, url);
    QCOMPARE(fetched.error, sentence);
    QVERIFY(!fetched.ok);
    QVERIFY(fetched.body.isEmpty());
    QCOMPARE(m_server->seen.size(), requests);
}

void TestLookupClient::redirectWithinTheServiceIsFollowed()
{
    m_server->answer("/ol/old", LookupServer::Answer{301, "", LookupServer::Kind::Normal, "/ol/new?x=1"});
    m_server->answer("/ol/new", LookupServer::Answer{200, fixture("openlibrary-data.json")});
    LookupClient client;
    const QUrl base = m_server->base(QStringLiteral("ol"));
    const Fetched fetched = fetchOnce(client, QStringLiteral("Open Library"), base, base.resolved(QUrl(QStringLiteral("old"))));
    QVERIFY2(fetched.ok, qPrintable(fetched.error));
    QCOMPARE(fetched.body, fixture("openlibrary-data.json"));
    QCOMPARE(m_server->seen.size(), 2);
    QCOMPARE(m_server->seen.at(1).target, QByteArray("/ol/new?x=1"));
}

void TestLookupClient::requestNamesTheProgram()
{
    m_server->answer("/ol/asked", LookupServer::Answer{200, "{}"});
    LookupClient client;
    const QUrl base = m_server->base(QStringLiteral("ol"));
    QVERIFY(fetchOnce(client, QStringLiteral("Open Library"), base, base.resolved(QUrl(QStringLiteral("asked")))).ok);
    QCOMPARE(m_server->seen.size(), 1);
    QCOMPARE(m_server->seen.at(0).headers.value("user-agent"), QByteArray("Quillmere/") + Maker::version().toUtf8());
    QVERIFY(!Maker::version().isEmpty());
    QVERIFY(!m_server->seen.at(0).headers.contains("cookie"));
}

// Three requests for one service at once leave a second apart; another service's is not
// held back by them (it leaves before the second of them).
void TestLookupClient::serviceIsAskedOnceASecond()
{
    m_server->answer("/ol/asked", LookupServer::Answer{200, "{}"});
    m_server->answer("/bn/asked", LookupServer::Answer{200, "{}"});
    LookupClient client;
    QElapsedTimer clock;
    clock.start();
    QList<QPair<QString, qint64>> sent;
    connect(&client, &LookupClient::requestSent, this,
            [&](const QString &service, const QUrl &) { sent << qMakePair(service, clock.nsecsElapsed()); });
    QObject context;
    int answers = 0;
    const QUrl ol = m_server->base(QStringLiteral("ol"));
    const QUrl bn = m_server->base(QStringLiteral("bn"));
    for (int i = 0; i < 3; ++i)
        client.fetch(QStringLiteral("Open Library"), ol, ol.resolved(QUrl(QStringLiteral("asked"))), &context,
                     [&](const Fetched &) { ++answers; });
    client.fetch(QStringLiteral("Biblioteka Narodowa"), bn, bn.resolved(QUrl(QStringLiteral("asked"))), &context,
                 [&](const Fetched &) { ++answers; });
    QTRY_COMPARE_WITH_TIMEOUT(answers, 4, 20000);
    QCOMPARE(sent.size(), 4);
    QList<qint64> openLibrary;
    for (const auto &one : sent)
        if (one.first == QLatin1String("Open Library"))
            openLibrary << one.second;
    QCOMPARE(openLibrary.size(), 3);
    // The client waits a whole second by its own clock; this one reads it a little later.
    const qint64 second = 1000LL * 1000 * 1000;
    QVERIFY2(openLibrary.at(1) - openLibrary.at(0) >= second - 5000000, qPrintable(QString::number(openLibrary.at(1) - openLibrary.at(0))));
    QVERIFY2(openLibrary.at(2) - openLibrary.at(1) >= second - 5000000, qPrintable(QString::number(openLibrary.at(2) - openLibrary.at(1))));
    const int bnAt = int(std::find_if(sent.begin(), sent.end(), [](const QPair<QString, qint64> &one) {
                             return one.first == QLatin1String("Biblioteka Narodowa");
                         }) - sent.begin());
    QVERIFY2(bnAt < 2, "the other service waited for Open Library's interval");
}

void TestLookupClient::lookupFollowsTheSettings_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("unticked");
    QTest::addColumn<QStringList>("answers"); // service=found|missing|500|garbage
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("service"); // whose book was found
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<QStringList>("asked"); // every request the server saw, in order
    const QStringList all{"bn", "openlibrary", "google"};
    const QStringList allFound{"bn=found", "openlibrary=found", "google=found"};
    const QString bn13 = "/bn/bibs.json?isbnIssn=9788304045088";
    const QString bn10 = "/bn/bibs.json?isbnIssn=8304045087";
    const QString ol = "/openlibrary/api/books?bibkeys=ISBN:9788304045088&format=json&jscmd=data";
    const QString google = "/google/volumes?q=isbn:9788304045088";
    QTest::newRow("off: nothing is asked")
        << false << all << QStringList() << allFound << "9788304045088" << int(LookupOutcome::Off) << ""
        << "Online lookup is off" << QStringList() << QStringList();
    QTest::newRow("on, nothing ticked: nothing is asked")
        << true << all << all << allFound << "9788304045088" << int(LookupOutcome::Off) << ""
        << "No service is ticked for online lookup" << QStringList() << QStringList();
    QTest::newRow("found in the first service")
        << true << all << QStringList() << allFound << "9788304045088" << int(LookupOutcome::Found)
        << "Biblioteka Narodowa" << "" << QStringList() << QStringList{bn13};
    QTest::newRow("ISBN-10 typed, BN asked both ways, then the next service")
        << true << all << QStringList() << QStringList{"bn=missing", "openlibrary=found", "google=found"}
        << "83-04-04508-7" << int(LookupOutcome::Found) << "Open Library" << "" << QStringList()
        << QStringList{bn13, bn10, ol};
    QTest::newRow("unticked service not asked")
        << true << all << QStringList{"bn"} << allFound << "9788304045088" << int(LookupOutcome::Found)
        << "Open Library" << "" << QStringList() << QStringList{ol};
    QTest::newRow("the user's order")
        << true << QStringList{"google", "bn", "openlibrary"} << QStringList() << allFound << "9788304045088"
        << int(LookupOutcome::Found) << "Google Books" << "" << QStringList() << QStringList{google};
    QTest::newRow("not found anywhere")
        << true << all << QStringList() << QStringList{"bn=missing", "openlibrary=missing", "google=missing"}
        << "9788304045088" << int(LookupOutcome::NotFound) << "" << "Not found in any service" << QStringList()
        << QStringList{bn13, bn10, ol, google};
    QTest::newRow("one service fails, the others have nothing")
        << true << all << QStringList() << QStringList{"bn=500", "openlibrary=missing", "google=missing"}
        << "9788304045088" << int(LookupOutcome::Failed) << ""
        << "Biblioteka Narodowa answered with an error (500 Internal Server Error)"
        << QStringList{"Biblioteka Narodowa answered with an error (500 Internal Server Error)"}
        << QStringList{bn13, ol, google};
    QTest::newRow("an unreadable answer, the next service finds it")
        << true << all << QStringList() << QStringList{"bn=garbage", "openlibrary=found", "google=found"}
        << "9788304045088" << int(LookupOutcome::Found) << "Open Library" << ""
        << QStringList{"Biblioteka Narodowa sent an answer that could not be read"} << QStringList{bn13, ol};
    QTest::newRow("no ISBN: nothing is asked")
        << true << all << QStringList() << allFound << "  " << int(LookupOutcome::Failed) << ""
        << "The book has no ISBN to look up" << QStringList() << QStringList();
    QTest::newRow("not an ISBN: nothing is asked")
        << true << all << QStringList() << allFound << "Lalka" << int(LookupOutcome::Failed) << ""
        << "\"Lalka\" is not an ISBN" << QStringList() << QStringList();
}

void TestLookupClient::lookupFollowsTheSettings()
{
    QFETCH(bool, enabled);
    QFETCH(QStringList, order);
    QFETCH(QStringList, unticked);
    QFETCH(QStringList, answers);
    QFETCH(QString, isbn);
    QFETCH(int, status);
    QFETCH(QString, service);
    QFETCH(QString, text);
    QFETCH(QStringList, failures);
    QFETCH(QStringList, asked);
    const QHash<QString, QByteArray> paths{{"bn", "/bn/bibs.json"},
                                           {"openlibrary", "/openlibrary/api/books"},
                                           {"google", "/google/volumes"}};
    const QHash<QString, QString> files{{"bn", "bn-one-author.json"},
                                        {"openlibrary", "openlibrary-data.json"},
                                        {"google", "google-volume.json"}};
    for (const QString &one : answers) {
        const QString id = one.section(QLatin1Char('='), 0, 0);
        const QString kind = one.section(QLatin1Char('='), 1);
        LookupServer::Answer answer;
        if (kind == QLatin1String("found"))
            answer.body = fixture(files.value(id));
        else if (kind == QLatin1String("missing"))
            answer.body = fixture(id + QLatin1String("-not-found.json"));
        else if (kind == QLatin1String("garbage"))
            answer.body = "<html>busy</html>";
        else
            answer.status = kind.toInt();
        m_server->answer(paths.value(id), answer);
    }
    LookupSettings settings;
    settings.enabled = enabled;
    settings.order = order;
    settings.unticked = unticked;
    QVERIFY(settings.save());

    LookupClient client;
    client.setMinimumInterval(0);
    BookLookup lookup(&client);
    QSignalSpy finished(&lookup, &BookLookup::finished);
    lookup.start(isbn);
    QVERIFY(lookup.isRunning());
    QVERIFY(finished.wait(20000));
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!lookup.isRunning());
    const auto outcome = finished.at(0).at(0).value<LookupOutcome>();
    QCOMPARE(int(outcome.status), status);
    QCOMPARE(outcome.text, text);
    QCOMPARE(outcome.failures, failures);
    QCOMPARE(outcome.book.service, service);
    QCOMPARE(outcome.book.isEmpty(), service.isEmpty());
    QStringList seen;
    for (const LookupServer::Seen &request : qAsConst(m_server->seen))
        seen << QString::fromUtf8(request.target);
    QCOMPARE(seen, asked);
}

// A lookup cancelled while its service is silent says nothing afterwards, and the next one
// answers for itself.
void TestLookupClient::lookupCancelledSaysNothing()
{
    m_server->answer("/bn/bibs.json", LookupServer::Answer{200, "{}", LookupServer::Kind::Silent, {}});
    m_server->answer("/openlibrary/api/books", LookupServer::Answer{200, fixture("openlibrary-data.json")});
    LookupSettings settings;
    settings.enabled = true;
    QVERIFY(settings.save());
    LookupClient client;
    client.setTimeout(300);
    BookLookup lookup(&client);
    QSignalSpy finished(&lookup, &BookLookup::finished);
    lookup.start(QStringLiteral("9788304045088"));
    QTRY_COMPARE(m_server->seen.size(), 1);
    lookup.cancel();
    QVERIFY(!lookup.isRunning());
    QTest::qWait(600); // past the timeout the silent service would have run into
    QCOMPARE(finished.size(), 0);
    QCOMPARE(m_server->seen.size(), 1);

    settings.order = QStringList{"openlibrary", "bn", "google"};
    QVERIFY(settings.save());
    lookup.start(QStringLiteral("9788304045088"));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.size(), 1);
    const auto outcome = finished.at(0).at(0).value<LookupOutcome>();
    QCOMPARE(int(outcome.status), int(LookupOutcome::Found));
    QCOMPARE(outcome.book.service, QStringLiteral("Open Library"));
}

QTEST_GUILESS_MAIN(TestLookupClient)
#include "tst_lookupclient.moc"
