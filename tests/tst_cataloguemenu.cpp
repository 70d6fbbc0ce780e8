// The Catalogue menu as a user meets it: Back up now, Restore from a backup (a chosen
// backup, a bad file), Export, the automatic backup when the window closes, and the Backups
// section of the settings.
#include "core/guard/backup.h"
#include "core/export/xlsxexport.h"
#include "core/settings/backupsettings.h"
#include "forms/catalogue/noticebox.h"
#include "forms/catalogue/restoredialog.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/settings/backupsettingspage.h"
#include "listview.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {

struct NoticeRecorder
{
    NoticeRecorder()
    {
        NoticeBox::setHandler([this](QWidget *, const QString &title, const QString &text) {
            notices << title + QLatin1String(": ") + text;
        });
    }
    ~NoticeRecorder() { NoticeBox::setHandler({}); }
    QStringList notices;
};

// Waits for the modal dialog the action opens, lets `fill` work on it, and presses OK.
void withDialog(const char *name, const std::function<void(QDialog *)> &fill)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, fill] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String(name))
            return;
        timer->stop();
        timer->deleteLater();
        fill(dialog);
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    });
    timer->start();
}

QStringList menuTexts(QWidget *menuOwner)
{
    QStringList texts;
    for (QAction *action : menuOwner->actions())
        texts << action->text();
    return texts;
}

QStringList backupsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("qmrmain-*.db")}, QDir::Files, QDir::Name);
}

} // namespace

class CatalogueMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void menuBetweenFileAndHelp();
    void backUpDeleteRestore();
    void restoreOfABadFileChangesNothing();
    void exportWritesTheFourFiles();
    void exportWritesAWorkbook();
    void exportRefusesAWorkbookTooSmall();
    void closingBacksUpOnlyAfterAChange();
    void closingBacksUpTheEditJustStored();
    void restoreListShowsThisCataloguesBackups();
    void backupsSection();
};

void CatalogueMenuTest::menuBetweenFileAndHelp()
{
    ScratchDir dir;
    Quillmere window;
    QCOMPARE(menuTexts(window.menuBar()), QStringList({"&File", "&Edit", "&Record", "&Catalogue", "&Help"}));
    QCOMPARE(menuTexts(window.findChild<QMenu *>(QStringLiteral("menuPlik"))),
             QStringList({"&Search", "Se&ttings", "&Print", "E&xit"}));
    QCOMPARE(menuTexts(window.findChild<QMenu *>(QStringLiteral("menuKatalog"))),
             QStringList({"&Back up now…", "&Restore from a backup…", "&Export to a spreadsheet…",
                          "&Import…", "", "&Loans…", "&Statistics…", "", "&Complete from the internet…"}));
    QCOMPARE(menuTexts(window.findChild<QMenu *>(QStringLiteral("menuPomoc"))), QStringList({"&Help", "&About"}));
}

void CatalogueMenuTest::backUpDeleteRestore()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    for (const char *title : {"Lalka", "Potop", "Solaris"})
        Fixture::addBook(QLatin1String(title));
    Fixture::addAuthor(2, {QStringLiteral("Henryk Sienkiewicz")});
    NoticeRecorder notices;
    BoxRecorder boxes;
    Quillmere window;
    window.show();

    window.findChild<QAction *>(QStringLiteral("actionBackup"))->trigger();
    QCOMPARE(notices.notices.size(), 1);
    const QStringList made = backupsIn(QStringLiteral("backups"));
    QCOMPARE(made.size(), 1);
    QVERIFY2(notices.notices.first().startsWith(QLatin1String("Backup: The catalogue was backed up to ") +
                                                dir.filePath(QStringLiteral("backups/")) + made.first()),
             qPrintable(notices.notices.first()));

    window.SetRecAkt(QStringLiteral("2"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pushButton_DEL")), Qt::LeftButton);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 2);

    // An edit pending when the restore starts is stored first, into the catalogue replaced.
    window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"))->setText(QStringLiteral("Lalka, edited"));

    withDialog("RestoreDialog", [](QDialog *dialog) {
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget_Backups"));
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("3"));
        list->setCurrentItem(list->topLevelItem(0));
    });
    window.findChild<QAction *>(QStringLiteral("actionRestore"))->trigger();
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(notices.notices.size(), 2);
    QVERIFY2(notices.notices.last().startsWith(QLatin1String("Restore: The catalogue was restored from ")),
             qPrintable(notices.notices.last()));
    // The book is back, with its author, and the window shows the first book and all three.
    QCOMPARE(Fixture::value(QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 2")).toString(), QStringLiteral("Potop"));
    QCOMPARE(Fixture::value(QStringLiteral("SELECT imie_nazw FROM qmra WHERE id_m = 2")).toString(),
             QStringLiteral("Henryk Sienkiewicz"));
    QCOMPARE(window.currentRecordId(), 1);
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"))->text(), QStringLiteral("Lalka"));
    auto *list = window.findChild<QTableView *>(QStringLiteral("tableWidget_BooksList"));
    QCOMPARE(ListView::rowCount(list), 3);
    QCOMPARE(ListView::text(list, 1, 1), QStringLiteral("Potop"));
    // The catalogue it replaced (two books, the edit stored) was kept.
    const QStringList kept = backupsIn(QStringLiteral("backups"));
    QCOMPARE(kept.size(), 2);
    QStringList keptTitles;
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kept"));
        const QString replaced = kept.first() == made.first() ? kept.last() : kept.first();
        copy.setDatabaseName(dir.filePath(QStringLiteral("backups/") + replaced));
        QVERIFY(copy.open());
        QSqlQuery query(QStringLiteral("SELECT tytul FROM qmrmain ORDER BY id"), copy);
        while (query.next())
            keptTitles << query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kept"));
    QCOMPARE(keptTitles, (QStringList{"Lalka, edited", "Solaris"}));
    // And the window goes on working on the restored file.
    window.SetRecAkt(QStringLiteral("2"));
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"))->text(), QStringLiteral("Potop"));
}

void CatalogueMenuTest::restoreOfABadFileChangesNothing()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"));
    QFile garbage(QStringLiteral("garbage.db"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(5000, 'g'));
    garbage.close();
    QFile before(QStringLiteral("qmrmain.db"));
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    NoticeRecorder notices;
    BoxRecorder boxes;
    Quillmere window;
    withDialog("RestoreDialog", [&dir](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_File"))->setText(dir.filePath(QStringLiteral("garbage.db")));
    });
    window.findChild<QAction *>(QStringLiteral("actionRestore"))->trigger();
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Restore failed")});
    QVERIFY2(boxes.boxes.first().text.contains(QLatin1String("is not an SQLite database")), qPrintable(boxes.boxes.first().text));
    QCOMPARE(notices.notices, QStringList());
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), bytes);
    QVERIFY(!QFile::exists(QStringLiteral("backups")));
}

void CatalogueMenuTest::exportWritesTheFourFiles()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addAuthor(Fixture::addBook(QStringLiteral("Lalka")), {QStringLiteral("Bolesław Prus")});
    NoticeRecorder notices;
    BoxRecorder boxes;
    Quillmere window;
    withDialog("ExportDialog", [&dir](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Folder"))->setText(dir.filePath(QStringLiteral("sheets")));
        auto *delimiter = dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Delimiter"));
        delimiter->setCurrentIndex(delimiter->findData(QChar(QLatin1Char(','))));
    });
    window.findChild<QAction *>(QStringLiteral("actionExport"))->trigger();
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(notices.notices.size(), 1);
    QVERIFY(notices.notices.first().startsWith(QLatin1String("Export: The catalogue was exported to ") + dir.filePath(QStringLiteral("sheets"))));
    QCOMPARE(QDir(QStringLiteral("sheets")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"authors.csv", "books.csv", "editions.csv", "loans.csv"}));
    QFile books(QStringLiteral("sheets/books.csv"));
    QVERIFY(books.open(QIODevice::ReadOnly));
    QVERIFY(books.readAll().endsWith(QStringLiteral("1,Lalka,,,,,,,,,,,,,,,,,,Bolesław Prus\r\n").toUtf8()));
}

void CatalogueMenuTest::exportWritesAWorkbook()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const int id = Fixture::addBook({{QStringLiteral("tytul"), QStringLiteral("Lalka")},
                                     {QStringLiteral("opis"), QString(40000, QLatin1Char('d'))}});
    NoticeRecorder notices;
    BoxRecorder boxes;
    Quillmere window;
    withDialog("ExportDialog", [&dir](QDialog *dialog) {
        auto *format = dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Format"));
        QCOMPARE(format->itemText(1), QStringLiteral("Excel workbook (.xlsx)"));
        format->setCurrentIndex(1);
        // The default place follows the format; the delimiter has no say.
        auto *place = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Folder"));
        QCOMPARE(place->text(), dir.filePath(QStringLiteral("export/catalogue.xlsx")));
        QVERIFY(!dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Delimiter"))->isEnabled());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_Folder"))->text(), QStringLiteral("File:"));
        place->setText(dir.filePath(QStringLiteral("books.xlsx")));
    });
    window.findChild<QAction *>(QStringLiteral("actionExport"))->trigger();
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(notices.notices,
             QStringList{QStringLiteral("Export: The catalogue was exported to %1.\n\n"
                                        "Values longer than a cell holds (32767 characters) were cut to that length:\n"
                                        "book %2, Description (sheet Books, 40000 characters)\n"
                                        "The CSV export keeps them whole.")
                             .arg(dir.filePath(QStringLiteral("books.xlsx")))
                             .arg(id)});
    QFile workbook(QStringLiteral("books.xlsx"));
    QVERIFY(workbook.open(QIODevice::ReadOnly));
    QCOMPARE(workbook.read(4), QByteArray("PK\x03\x04"));
}

// A catalogue with more books than a sheet holds: the failure box names the table and its
// count, and no file is written.
void CatalogueMenuTest::exportRefusesAWorkbookTooSmall()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    for (const char *title : {"Lalka", "Potop", "Solaris"})
        Fixture::addBook(QLatin1String(title));
    NoticeRecorder notices;
    BoxRecorder boxes;
    Quillmere window;
    withDialog("ExportDialog", [&dir](QDialog *dialog) {
        auto *format = dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Format"));
        format->setCurrentIndex(1);
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Folder"))->setText(dir.filePath(QStringLiteral("books.xlsx")));
    });
    XlsxExport::setSheetRows(3);
    window.findChild<QAction *>(QStringLiteral("actionExport"))->trigger();
    XlsxExport::setSheetRows(0);
    QCOMPARE(notices.notices, QStringList());
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Export failed")});
    QCOMPARE(boxes.boxes.first().text,
             QStringLiteral("The catalogue does not fit in a workbook: the table Books has 3 rows, and "
                            "a sheet holds 2 below its header. Export it to CSV files, which have no "
                            "such limit."));
    QVERIFY(!QFile::exists(QStringLiteral("books.xlsx")));
}

void CatalogueMenuTest::closingBacksUpOnlyAfterAChange()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"));
    {
        QSettings settings(BackupSettings::userSettingsFile(), QSettings::IniFormat);
        BackupSettings chosen;
        chosen.folder = QStringLiteral("kept");
        chosen.keep = 2;
        chosen.save(settings);
    }
    BoxRecorder boxes;
    auto closeWindow = [](const std::function<void(Quillmere &)> &use) {
        Quillmere window;
        window.show();
        use(window);
        window.close();
    };
    closeWindow([](Quillmere &) {});
    QCOMPARE(backupsIn(QStringLiteral("kept")).size(), 1);
    closeWindow([](Quillmere &) {}); // nothing changed since
    QCOMPARE(backupsIn(QStringLiteral("kept")).size(), 1);
    for (int i = 0; i < 2; ++i) {
        QTest::qWait(1000); // each backup a name of its own
        closeWindow([](Quillmere &window) {
            window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"))->setText(QStringLiteral("Changed"));
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pushButton_NEW")), Qt::LeftButton);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pushButton_SAVE")), Qt::LeftButton);
        });
    }
    // Three made, the oldest rotated away.
    QCOMPARE(backupsIn(QStringLiteral("kept")).size(), 2);
    QCOMPARE(boxes.titles(), QStringList());
}

// A title typed and never saved is stored when the window closes, before the automatic
// backup: the newest backup holds it.
void CatalogueMenuTest::closingBacksUpTheEditJustStored()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"));
    BoxRecorder boxes;
    {
        Quillmere window;
        window.show();
        QLineEdit *title = window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"));
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Typed, never saved"));
        window.close();
    }
    const QStringList made = backupsIn(QStringLiteral("backups"));
    QCOMPARE(made.size(), 1);
    QString stored;
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newest"));
        copy.setDatabaseName(QStringLiteral("backups/") + made.last());
        QVERIFY(copy.open());
        QSqlQuery query(copy);
        QVERIFY(query.exec(QStringLiteral("SELECT tytul FROM qmrmain")) && query.next());
        stored = query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newest"));
    QCOMPARE(stored, QStringLiteral("Typed, never saved"));
    QCOMPARE(boxes.titles(), QStringList());
}

// Two catalogues share a backup folder: the list shows this one's, and all of them, each
// with its catalogue named, once asked.
void CatalogueMenuTest::restoreListShowsThisCataloguesBackups()
{
    ScratchDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    for (const char *name : {"other", "this"}) {
        QVERIFY(QDir().mkpath(dir.filePath(QLatin1String(name))));
        QDir::setCurrent(dir.filePath(QLatin1String(name)));
        Fixture::createCatalogue();
        Fixture::addBook(QLatin1String(name));
        QVERIFY(CatalogueBackup::backUp(shared, CatalogueBackup::Manual).ok);
    }
    RestoreDialog dialog(shared);
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget_Backups"));
    auto *every = dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_AllCatalogues"));
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("this one"));
    every->setChecked(true);
    QCOMPARE(list->topLevelItemCount(), 2);
    QStringList catalogues;
    for (int i = 0; i < 2; ++i)
        catalogues << list->topLevelItem(i)->text(4);
    catalogues.sort();
    QCOMPARE(catalogues, (QStringList{dir.filePath(QStringLiteral("other/qmrmain.db")), QStringLiteral("this one")}));
    QDir::setCurrent(dir.path());
}

void CatalogueMenuTest::backupsSection()
{
    ScratchDir dir;
    BackupSettingsPage page;
    page.load();
    auto *folder = page.findChild<QLineEdit *>(QStringLiteral("lineEdit_Folder"));
    auto *automatic = page.findChild<QCheckBox *>(QStringLiteral("checkBox_Automatic"));
    auto *keep = page.findChild<QSpinBox *>(QStringLiteral("spinBox_Keep"));
    // The defaults: backups/ beside the catalogue, automatic, ten kept.
    QCOMPARE(folder->text(), QString());
    QVERIFY(automatic->isChecked());
    QCOMPARE(keep->value(), 10);
    QCOMPARE(page.settings().folderPath(), dir.filePath(QStringLiteral("backups")));

    folder->setText(QStringLiteral("/srv/copies"));
    QTest::mouseClick(automatic, Qt::LeftButton);
    QVERIFY(!keep->isEnabled());
    keep->setValue(4);
    page.save();
    QSettings settings(dir.configPath() + QStringLiteral("/quillmere/quillmere.conf"), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("backup/folder")).toString(), QStringLiteral("/srv/copies"));
    QCOMPARE(settings.value(QStringLiteral("backup/automatic")).toBool(), false);
    QCOMPARE(settings.value(QStringLiteral("backup/keep")).toInt(), 4);
    BackupSettingsPage again;
    again.load();
    QCOMPARE(again.settings().folder, QStringLiteral("/srv/copies"));
    QVERIFY(!again.settings().automatic);
    QCOMPARE(again.settings().keep, 4);
}

QTEST_MAIN(CatalogueMenuTest)
#include "tst_cataloguemenu.moc"
