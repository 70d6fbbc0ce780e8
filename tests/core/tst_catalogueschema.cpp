// The schema the core gives a catalogue: the indexes added to an older
// catalogue only when that is safe, at once or not at all.

#include "testsupport.h"

#include "core/store/catalogue.h"

#include <QTest>

namespace {

QStringList indexes()
{
    QStringList names;
    for (const QVariantList &row : Fixture::rows(
             QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")))
        names << row.value(0).toString();
    return names;
}

void dropIndexes()
{
    for (const QString &name : indexes())
        Fixture::exec(QStringLiteral("DROP INDEX %1").arg(name));
}

} // namespace

class TestCatalogueSchema : public QObject
{
    Q_OBJECT

private slots:
    void olderCatalogueGetsItsIndexes();
    void indexesWaitForNoLock();
    void indexesOnlyForAWholeCatalogue_data();
    void indexesOnlyForAWholeCatalogue();
};

void TestCatalogueSchema::olderCatalogueGetsItsIndexes()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    QCOMPARE(indexes(), (QStringList{"qmra_id_m", "qmrb_id_m", "qmrmain_lookup", "qmrp_id_m"}));
    dropIndexes();
    AddIndexes();
    QCOMPARE(indexes(), (QStringList{"qmra_id_m", "qmrb_id_m", "qmrmain_lookup", "qmrp_id_m"}));
}

// Another program holds the write lock for a while: the indexes are left for a later
// start at once, instead of after waiting for the lock (the driver would wait up to 5 s,
// here long enough for the lock to go and the indexes to be written).
void TestCatalogueSchema::indexesWaitForNoLock()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    dropIndexes();
    OtherProgram other({QStringLiteral("hold"), QStringLiteral("1500")});
    QVERIFY2(other.waitFor(QStringLiteral("held")), qPrintable(other.errors()));

    AddIndexes();
    QCOMPARE(indexes(), QStringList());
    QVERIFY(other.waitFor(QStringLiteral("released")));
}

void TestCatalogueSchema::indexesOnlyForAWholeCatalogue_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("books table") << "qmrmain";
    QTest::newRow("authors table") << "qmra";
    QTest::newRow("loans table") << "qmrb";
}

// A file that lacks a table of the catalogue is left exactly as it is.
void TestCatalogueSchema::indexesOnlyForAWholeCatalogue()
{
    QFETCH(QString, missing);
    ScratchDir dir;
    Fixture::createCatalogue();
    dropIndexes();
    Fixture::exec(QStringLiteral("DROP TABLE %1").arg(missing));
    QFile file(QStringLiteral("qmrmain.db"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    AddIndexes();
    QCOMPARE(indexes(), QStringList());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == before);
}

QTEST_GUILESS_MAIN(TestCatalogueSchema)
#include "tst_catalogueschema.moc"
