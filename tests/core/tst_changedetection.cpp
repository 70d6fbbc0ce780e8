// The change detection behind the books list: the catalogue's stamp, the program's own
// writes against another program's commits, a file put in the catalogue's place, and the
// locks SQLite holds, which reading a stamp must never drop.

#include "testsupport.h"

#include "core/store/booklistcache.h"
#include "core/books/bookstore.h"
#include "core/store/catalogue.h"
#include "core/store/cataloguestamp.h"
#include "core/store/cataloguewrite.h"

#include <QDir>
#include <QFile>
#include "core/list/bookrowsmodel.h"

#include <QTest>

#include <cstdio>

namespace {

QByteArray changeCounter(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(28).mid(24) : QByteArray();
}

QStringList listedTitles(const BookListCache &cache)
{
    // The titles the list shows for the ids, read as the list reads them.
    BookRowsModel rows({QStringLiteral("tytul")});
    rows.setIds(cache.ids());
    QStringList titles;
    for (int row = 0; row < rows.rowCount(); ++row)
        titles << rows.index(row, 0).data().toString();
    return titles;
}

void resetFromCatalogue(BookListCache &cache)
{
    auto listing = BookListCache::read();
    QVERIFY(listing && listing->complete);
    cache.reset(std::move(*listing));
}

} // namespace

class TestChangeDetection : public QObject
{
    Q_OBJECT

private slots:
    void stampReadKeepsTheWriteLock_data();
    void stampReadKeepsTheWriteLock();
    void commitDuringTheWaitIsNotTakenForOwn();
    void replacedCatalogueIsAnotherFile();
    void anotherProgramsCommitIsSeen_data();
    void anotherProgramsCommitIsSeen();
};

void TestChangeDetection::stampReadKeepsTheWriteLock_data()
{
    QTest::addColumn<bool>("elsewhere");
    QTest::newRow("stamps of the catalogue") << false;
    QTest::newRow("and of a catalogue in another folder") << true;
}

// While the program holds its write lock, stamps are read (of this catalogue, and of one
// in another folder, which retires the descriptor kept for this one); another process still
// cannot take the write lock.
void TestChangeDetection::stampReadKeepsTheWriteLock()
{
    QFETCH(bool, elsewhere);
    ScratchDir other;
    Fixture::createCatalogue();
    ScratchDir dir;
    Fixture::createCatalogue();
    {
        OtherProgram before({QStringLiteral("try-lock")});
        QVERIFY(before.waitFor(QStringLiteral("free")));
    }

    CatalogueConnection catalogue;
    QVERIFY(catalogue.isOpen());
    CatalogueWrite write(catalogue.database(), nullptr);
    QVERIFY(write.begin());
    for (int i = 0; i < 3; ++i)
        QVERIFY(CatalogueStamp::read().isValid());
    if (elsewhere) {
        QDir::setCurrent(other.path());
        QVERIFY(CatalogueStamp::read().isValid());
        QDir::setCurrent(dir.path());
        QVERIFY(CatalogueStamp::read().isValid());
    }

    OtherProgram during({QStringLiteral("try-lock")});
    QVERIFY2(during.waitFor(QStringLiteral("locked")), qPrintable(during.errors()));
}

// Another process holds the write lock and commits a book while the program's own write
// waits for it: the program's write must not be counted as the only change, so the list
// reads the catalogue again and shows both.
void TestChangeDetection::commitDuringTheWaitIsNotTakenForOwn()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int id = 1; id <= 3; ++id)
        Fixture::addBook(QStringLiteral("book %1").arg(id), id);
    BookListCache cache;
    BookStore store(&cache);
    resetFromCatalogue(cache);

    OtherProgram other(
        {QStringLiteral("insert-held"), QStringLiteral("300"), QStringLiteral("50")});
    QVERIFY2(other.waitFor(QStringLiteral("held")), qPrintable(other.errors()));
    QStringList values(QVector<QString>(BookFieldCount, QStringLiteral("saved")).toList());
    QCOMPARE(store.updateBook(1, values).has_value(), false);
    QVERIFY(other.waitFor(QStringLiteral("committed")));

    QVERIFY(!cache.isCurrent());
    resetFromCatalogue(cache);
    QCOMPARE(listedTitles(cache), (QStringList{"saved", "book 2", "book 3", "another program"}));
}

// A restore or a sync tool puts another file in the catalogue's place; even with the same
// change counter it is another catalogue, and the list is read again.
void TestChangeDetection::replacedCatalogueIsAnotherFile()
{
    ScratchDir dir;
    QVERIFY(QDir().mkdir(QStringLiteral("copy")));
    for (const QString &folder : {QStringLiteral("copy"), QStringLiteral(".")}) {
        QDir::setCurrent(dir.filePath(folder));
        Fixture::createCatalogue();
        Fixture::addBook(folder == QLatin1String(".") ? QStringLiteral("original")
                                                      : QStringLiteral("restored"),
                         1);
    }
    QDir::setCurrent(dir.path());
    QCOMPARE(changeCounter(QStringLiteral("copy/qmrmain.db")),
             changeCounter(QStringLiteral("qmrmain.db")));

    BookListCache cache;
    resetFromCatalogue(cache);
    QVERIFY(cache.isCurrent());
    QVERIFY(::rename("copy/qmrmain.db", "qmrmain.db") == 0);

    QVERIFY(!cache.isCurrent());
    resetFromCatalogue(cache);
    QCOMPARE(listedTitles(cache), QStringList{"restored"});
    QVERIFY(cache.isCurrent());
}

void TestChangeDetection::anotherProgramsCommitIsSeen_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::newRow("rollback journal") << "delete";
    QTest::newRow("WAL") << "wal";
}

void TestChangeDetection::anotherProgramsCommitIsSeen()
{
    QFETCH(QString, journalMode);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("first"), 1);
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA journal_mode = ") + journalMode).toString(),
             journalMode);
    BookListCache cache;
    BookStore store(&cache);
    resetFromCatalogue(cache);
    QVERIFY(!store.updateBook(
        1, QStringList(QVector<QString>(BookFieldCount, QStringLiteral("own")).toList())));

    Fixture::addBook(QStringLiteral("another program's"), 2);
    QVERIFY(!cache.isCurrent());
    resetFromCatalogue(cache);
    QCOMPARE(listedTitles(cache), (QStringList{"own", "another program's"}));
}

QTEST_GUILESS_MAIN(TestChangeDetection)
#include "tst_changedetection.moc"
