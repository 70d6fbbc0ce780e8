// The window opening a catalogue of another schema: an older one is upgraded after a backup
// and the status bar says where the old file is kept, in the user's language; a newer one
// opens with a box saying it is only read, and a Save typed into it is refused and leaves
// the file as it was.
#include "recordformtest.h"

#include "core/store/schemaversions.h"

#include <QCryptographicHash>
#include <QStatusBar>
#include <QTranslator>

using namespace RecordForm;

namespace {

QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString boxesText(const QList<RecordedBox> &boxes)
{
    QStringList lines;
    for (const RecordedBox &box : boxes)
        lines << box.title + QLatin1String(" / ") + box.text;
    return lines.join(QLatin1Char('\n'));
}

const QString NewerAtOpening = QStringLiteral(
    "This catalogue was made by a newer version of Quillmere (its schema is %1; this version "
    "knows up to %2). It is opened read-only: you can read, search, back up and export it, but "
    "nothing you change can be saved. Open it with the newer version to make changes.");
const QString NewerRefusal = QStringLiteral(
    "This catalogue was made by a newer version of Quillmere. This version only reads it: "
    "nothing was changed. Open it with the newer version to make changes.");

} // namespace

class CatalogueUpgradeTest : public QObject
{
    Q_OBJECT

private slots:
    void olderCatalogueIsUpgradedAtOpening_data();
    void olderCatalogueIsUpgradedAtOpening();
    void newerCatalogueIsOnlyRead();
};

void CatalogueUpgradeTest::olderCatalogueIsUpgradedAtOpening_data()
{
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QString>("note");
    QTest::newRow("English") << false << "Upgraded the catalogue; the previous version is kept as %1";
    QTest::newRow("Polish") << true << "Zaktualizowano katalog; poprzednia wersja jest zachowana jako %1";
}

void CatalogueUpgradeTest::olderCatalogueIsUpgradedAtOpening()
{
    QFETCH(bool, polish);
    QFETCH(QString, note);
    ScratchDir dir;
    BoxRecorder boxes;
    QTranslator translator;
    if (polish) {
        QVERIFY(translator.load(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    for (const QString &sql : SchemaVersions::create(1))
        Fixture::exec(sql);
    const qint64 id = Fixture::addBook(QStringLiteral("Lalka"), 12);

    {
        Quillmere window;
        const QStringList backups =
            QDir(dir.filePath(QStringLiteral("backups"))).entryList({QStringLiteral("qmrmain-*.db")});
        QCOMPARE(backups.size(), 1);
        QCOMPARE(window.statusBar()->currentMessage(),
                 note.arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("backups/")) + backups.first())));
        QCOMPARE(window.currentRecordId(), id);
        QCOMPARE(lineEdit(window, QStringLiteral("lineEdit_Tytul"))->text(), QStringLiteral("Lalka"));
    }
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(boxesText(boxes.boxes), QString());
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA user_version")).toInt(), SchemaVersions::Current);

    // The next opening has nothing to say.
    Quillmere again;
    QCOMPARE(again.statusBar()->currentMessage(), QString());
    QCOMPARE(QDir(dir.filePath(QStringLiteral("backups"))).entryList({QStringLiteral("qmrmain-*.db")}).size(), 1);
}

void CatalogueUpgradeTest::newerCatalogueIsOnlyRead()
{
    ScratchDir dir;
    BoxRecorder boxes;
    Fixture::createCatalogue();
    const qint64 id = Fixture::addBook(QStringLiteral("Kept"));
    Fixture::exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersions::Current + 1));
    const QByteArray before = digest(QStringLiteral("qmrmain.db"));

    Quillmere window;
    QCOMPARE(boxesText(boxes.boxes),
             QStringLiteral("A catalogue of a newer version / ") +
                 NewerAtOpening.arg(SchemaVersions::Current + 1).arg(SchemaVersions::Current));
    QCOMPARE(boxes.boxes.first().parent, &window);
    QCOMPARE(window.currentRecordId(), id);
    QCOMPARE(lineEdit(window, QStringLiteral("lineEdit_Tytul"))->text(), QStringLiteral("Kept"));
    boxes.clear();

    lineEdit(window, QStringLiteral("lineEdit_Tytul"))->selectAll();
    QTest::keyClicks(lineEdit(window, QStringLiteral("lineEdit_Tytul")), QStringLiteral("Changed"));
    click(window, QStringLiteral("pushButton_SAVE"));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text, NewerRefusal);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Fail REC qmrmain SAVE"));

    QCOMPARE(digest(QStringLiteral("qmrmain.db")), before);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("backups"))));
}

QTEST_MAIN(CatalogueUpgradeTest)
#include "tst_catalogueupgrade.moc"
