// File, Settings, Online lookup: off until the user turns it on, the services in the order
// the user gives them, each ticked or not, the sentence saying who receives the ISBN, and the
// lookup that follows what OK kept (a server on 127.0.0.1 sees what is asked).

#include "lookupserver.h"
#include "testsupport.h"

#include "core/lookup/booklookup.h"
#include "core/lookup/lookupclient.h"
#include "core/lookup/lookupprovider.h"
#include "core/lookup/lookupservices.h"
#include "core/lookup/lookupsettings.h"
#include "forms/common/formlook.h"
#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/settings/settingsdialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

template <typename T> T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

SettingsDialog *openSettings(Quillmere &window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.findChild<QAction *>(QStringLiteral("actionUstawienia"))->trigger();
    SettingsDialog *dialog = window.findChild<SettingsDialog *>();
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

QStringList serviceNames(QListWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text() + (list->item(row)->checkState() == Qt::Checked ? " [x]" : " [ ]");
    return names;
}

} // namespace

class TestLookupSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void offUntilTurnedOn();
    void choicesDecideWhatIsAsked_data();
    void choicesDecideWhatIsAsked();

private:
    std::unique_ptr<ScratchDir> m_dir;
};

void TestLookupSettings::init()
{
    m_dir = std::make_unique<ScratchDir>();
    Language::use(QStringLiteral("en"));
    FormLook::apply(*qApp, 100);
}

void TestLookupSettings::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->testAttribute(Qt::WA_DeleteOnClose))
            widget->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
}

void TestLookupSettings::offUntilTurnedOn()
{
    BoxRecorder boxes;
    Quillmere window;
    SettingsDialog *dialog = openSettings(window);
    QVERIFY(dialog);
    auto *on = child<QCheckBox>(dialog, "checkBox_LookupOn");
    auto *list = child<QListWidget>(dialog, "listWidget_LookupServices");
    auto *privacy = child<QLabel>(dialog, "label_LookupPrivacy");
    QVERIFY(!on->isChecked());
    QVERIFY(!list->isEnabled());
    QCOMPARE(serviceNames(list),
             (QStringList{"Biblioteka Narodowa [x]", "Open Library [x]", "Google Books [x]"}));
    QCOMPARE(privacy->text(), QStringLiteral("Online lookup is off: nothing is sent anywhere."));
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2));
    QVERIFY(on->isChecked());
    QVERIFY(list->isEnabled());
    QCOMPARE(privacy->text(),
             QStringLiteral("When you look a book up, its ISBN is sent to Biblioteka Narodowa, Open Library, "
                            "Google Books, in this order, until one of them knows the book. Nothing else is "
                            "sent: no other field, nothing of your catalogue, nothing about you."));
    QCOMPARE(boxes.titles(), QStringList());
}

void TestLookupSettings::choicesDecideWhatIsAsked_data()
{
    QTest::addColumn<QStringList>("steps"); // on, row:N (click), up, down, space (tick or untick), ok, cancel
    QTest::addColumn<QStringList>("shown"); // the list as the dialog shows it before OK or Cancel
    QTest::addColumn<QString>("services");  // the services the sentence names; empty: none named
    QTest::addColumn<QStringList>("asked"); // what a lookup asks afterwards (path prefixes)
    QTest::newRow("left off")
        << QStringList{"ok"} << QStringList{"Biblioteka Narodowa [x]", "Open Library [x]", "Google Books [x]"}
        << "" << QStringList();
    QTest::newRow("turned on")
        << QStringList{"on", "ok"} << QStringList{"Biblioteka Narodowa [x]", "Open Library [x]", "Google Books [x]"}
        << "Biblioteka Narodowa, Open Library, Google Books" << QStringList{"/bn/"};
    QTest::newRow("turned on, then Cancel")
        << QStringList{"on", "cancel"} << QStringList{"Biblioteka Narodowa [x]", "Open Library [x]", "Google Books [x]"}
        << "Biblioteka Narodowa, Open Library, Google Books" << QStringList();
    QTest::newRow("Google Books moved to the top")
        << QStringList{"on", "row:2", "up", "up", "ok"}
        << QStringList{"Google Books [x]", "Biblioteka Narodowa [x]", "Open Library [x]"}
        << "Google Books, Biblioteka Narodowa, Open Library" << QStringList{"/google/"};
    QTest::newRow("Biblioteka Narodowa moved down and unticked")
        << QStringList{"on", "row:0", "down", "space", "ok"}
        << QStringList{"Open Library [x]", "Biblioteka Narodowa [ ]", "Google Books [x]"}
        << "Open Library, Google Books" << QStringList{"/openlibrary/"};
    QTest::newRow("every service unticked")
        << QStringList{"on", "row:0", "space", "row:1", "space", "row:2", "space", "ok"}
        << QStringList{"Biblioteka Narodowa [ ]", "Open Library [ ]", "Google Books [ ]"} << "" << QStringList();
}

void TestLookupSettings::choicesDecideWhatIsAsked()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    QFETCH(QString, services);
    QFETCH(QStringList, asked);
    LookupServer server;
    QVERIFY(server.isListening());
    for (const LookupProvider *service : LookupServices::all())
        qputenv(service->baseVariable(), server.base(service->id()).toEncoded());
    // Every service knows every book: only the first one asked is.
    server.answer("/bn/bibs.json", LookupServer::Answer{200, R"({"bibs": [{"title": "Lalka"}]})"});
    server.answer("/openlibrary/api/books", LookupServer::Answer{200, R"({"ISBN:9788304045088": {"title": "Lalka"}})"});
    server.answer("/google/volumes", LookupServer::Answer{200, R"({"totalItems": 1, "items": [{"volumeInfo": {"title": "Lalka"}}]})"});

    BoxRecorder boxes;
    Quillmere window;
    SettingsDialog *dialog = openSettings(window);
    QVERIFY(dialog);
    auto *on = child<QCheckBox>(dialog, "checkBox_LookupOn");
    auto *list = child<QListWidget>(dialog, "listWidget_LookupServices");
    auto *buttons = child<QDialogButtonBox>(dialog, "buttonBox");
    for (const QString &step : steps) {
        if (step == QLatin1String("on")) {
            QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2));
        } else if (step.startsWith(QLatin1String("row:"))) {
            const QRect rect = list->visualItemRect(list->item(step.mid(4).toInt()));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.center().x() + 20, rect.center().y()));
        } else if (step == QLatin1String("up")) {
            QTest::mouseClick(child<QPushButton>(dialog, "pushButton_ServiceUp"), Qt::LeftButton);
        } else if (step == QLatin1String("down")) {
            QTest::mouseClick(child<QPushButton>(dialog, "pushButton_ServiceDown"), Qt::LeftButton);
        } else if (step == QLatin1String("space")) {
            QTest::keyClick(list, Qt::Key_Space);
        } else {
            QCOMPARE(serviceNames(list), shown);
            const QString privacy = child<QLabel>(dialog, "label_LookupPrivacy")->text();
            if (services.isEmpty())
                QVERIFY2(privacy.contains(QLatin1String("nothing is sent")), qPrintable(privacy));
            else
                QVERIFY2(privacy.contains(QLatin1String("its ISBN is sent to ") + services + QLatin1String(", in this order")),
                         qPrintable(privacy));
            QTest::mouseClick(buttons->button(step == QLatin1String("ok") ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        }
    }
    QCoreApplication::processEvents();
    QCOMPARE(boxes.titles(), QStringList());

    LookupClient client;
    client.setMinimumInterval(0);
    BookLookup lookup(&client);
    QSignalSpy finished(&lookup, &BookLookup::finished);
    lookup.start(QStringLiteral("978-83-04-04508-8"));
    QVERIFY(finished.wait(20000));
    const auto outcome = finished.at(0).at(0).value<LookupOutcome>();
    QStringList seen;
    for (const LookupServer::Seen &request : qAsConst(server.seen))
        seen << QString::fromUtf8(request.target.left(request.target.indexOf('/', 1) + 1));
    QCOMPARE(seen, asked);
    QCOMPARE(outcome.status == LookupOutcome::Found, !asked.isEmpty());
    if (!asked.isEmpty())
        QCOMPARE(outcome.book.fields.value(0), QStringLiteral("Lalka"));
    for (const LookupProvider *service : LookupServices::all())
        qunsetenv(service->baseVariable());
}

QTEST_MAIN(TestLookupSettings)
#include "tst_lookupsettings.moc"
