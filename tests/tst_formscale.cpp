// The four fixed forms as the program sizes them on real displays: X servers at 96, 120,
// 144 and 192 dpi (the desktop's Xft.dpi, as GNOME on X11 sets it), each desktop font, both
// languages, and the form sizes 100 %, 150 %, 200 % and Automatic. formcheck does the looking on
// each display; every row here checks what it saw.

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTest>

namespace {

// Runs a command on an X server of its own at the screen size and dpi given, with the
// desktop's Xft.dpi set to match. -noreset keeps the resource once xrdb disconnects.
const char *const XServerScript = R"sh(
size="$1"; dpi="$2"; shift 2
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" -dpi "$dpi" 3>x-display 2>x-server.log &
server=$!
for i in $(seq 1 200); do [ -s x-display ] && break; sleep 0.05; done
[ -s x-display ] || { echo "no X server: $(cat x-server.log)"; kill $server 2>/dev/null; exit 1; }
export DISPLAY=":$(cat x-display)"
echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
"$@"
status=$?
kill $server; wait $server 2>/dev/null
rm -f x-display
exit $status
)sh";

const char *const Fonts = "DejaVu Sans:9,Noto Sans:10,Cantarell:11";

struct Screen
{
    const char *name;
    const char *size;
    int dpi;
    QMap<QString, QString> environment;
};

// A screen as common at each dpi.
QList<Screen> screens()
{
    return {
        {"96 dpi", "1920x1080", 96, {}},
        {"120 dpi", "1920x1200", 120, {}},
        {"144 dpi", "2560x1440", 144, {}},
        {"192 dpi", "2560x1600", 192, {}},
        {"1366x768", "1366x768", 96, {}},
    };
}

struct Row
{
    QMap<QString, QString> values;
    QStringList problems;
};

QString rowKey(const QString &screen, const QString &font, const QString &language, int size)
{
    return QStringLiteral("%1|%2|%3|%4").arg(screen, font, language).arg(size);
}

} // namespace

class FormScaleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formsOnEachScreen_data();
    void formsOnEachScreen();
    void usersOwnScaling_data();
    void usersOwnScaling();

private:
    // Runs formcheck on a screen; returns its rows by font, language and size.
    QHash<QString, Row> check(const Screen &screen, const QString &fonts,
                              const QString &languages, const QString &sizes);

    std::unique_ptr<ScratchDir> m_dir;
    QHash<QString, Row> m_rows;
};

void FormScaleTest::initTestCase()
{
    m_dir = std::make_unique<ScratchDir>();
    for (const char *language : {"en", "pl"}) {
        const QString name = QStringLiteral("quillmere_%1.qm").arg(QLatin1String(language));
        QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BUILD_DIR "/") + name, name));
    }
    for (const Screen &screen : screens()) {
        const QHash<QString, Row> rows =
            check(screen, QLatin1String(Fonts), QStringLiteral("en,pl"), QStringLiteral("100,150,200,0"));
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            m_rows.insert(QLatin1String(screen.name) + QLatin1Char('|') + it.key(), it.value());
    }
}

QHash<QString, Row> FormScaleTest::check(const Screen &screen, const QString &fonts,
                                         const QString &languages, const QString &sizes)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI", "QUILLMERE_SCREEN_AREA"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    for (auto it = screen.environment.cbegin(); it != screen.environment.cend(); ++it)
        environment.insert(it.key(), it.value());
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral("sh"),
              {"-c", QLatin1String(XServerScript), "xserver", QLatin1String(screen.size),
               QString::number(screen.dpi), QStringLiteral(QUILLMERE_TEST_BINARY_DIR "/formcheck"),
               fonts, languages, sizes});
    QHash<QString, Row> rows;
    if (!run.waitForStarted() || !run.waitForFinished(240000)) {
        qWarning("formcheck did not finish on %s", screen.name);
        return rows;
    }
    if (run.exitCode() != 0)
        qWarning("formcheck on %s: %s", screen.name, run.readAllStandardError().constData());
    Row *current = nullptr;
    for (const QString &line : QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("ROW "))) {
            Row row;
            // font=Family Name:9 lang=en size=0 factor=... : the font holds blanks.
            const int lang = line.indexOf(QLatin1String(" lang="));
            row.values.insert(QStringLiteral("font"), line.mid(9, lang - 9));
            for (const QString &pair : line.mid(lang + 1).split(QLatin1Char(' ')))
                row.values.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
            const QString key = rowKey(QString(), row.values.value("font"), row.values.value("lang"),
                                       row.values.value("size").toInt())
                                    .mid(1);
            current = &*rows.insert(key, row);
        } else if (line.startsWith(QLatin1String("PROBLEM ")) && current) {
            current->problems << line.mid(8);
        }
    }
    return rows;
}

void FormScaleTest::formsOnEachScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("size");
    for (const Screen &screen : screens())
        for (const QString &font : QString::fromLatin1(Fonts).split(QLatin1Char(',')))
            for (const char *language : {"en", "pl"})
                for (int size : {100, 150, 200, 0})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3, %4")
                                                 .arg(QLatin1String(screen.name), font,
                                                      QLatin1String(language),
                                                      size ? QStringLiteral("%1 %").arg(size)
                                                           : QStringLiteral("Automatic"))))
                        << QString::fromLatin1(screen.name) << screen.dpi << font
                        << QString::fromLatin1(language) << size;
}

void FormScaleTest::formsOnEachScreen()
{
    QFETCH(QString, screen);
    QFETCH(int, dpi);
    QFETCH(QString, font);
    QFETCH(QString, language);
    QFETCH(int, size);

    const QString key = rowKey(screen, font, language, size);
    QVERIFY2(m_rows.contains(key), qPrintable(key + QStringLiteral(" was not checked")));
    const Row row = m_rows.value(key);
    const auto value = [&](const char *name) { return row.values.value(QLatin1String(name)); };

    // Every text whole, no widget on another's text, every window within the screen.
    QVERIFY2(row.problems.isEmpty(), qPrintable(row.problems.join(QLatin1Char('\n'))));
    // High-DPI scaling on, with the screen's own factor.
    QCOMPARE(value("dpr").toDouble(), dpi / 96.0);
    if (size == 100) {
        QCOMPARE(value("factor").toDouble(), 1.0);
        QCOMPARE(value("drawn"), QStringLiteral("1"));
    }
    if (size == 0 && value("capped") == QLatin1String("0"))
        QCOMPARE(value("pixels"), value("desktop"));
    // A chosen size, whatever the screen: a main window larger than it scrolls.
    if (size != 0) {
        QCOMPARE(value("factor").toDouble(), size / 100.0);
        QCOMPARE(value("scrolls") == QLatin1String("1"), size / 100.0 > value("cap").toDouble());
    } else {
        QCOMPARE(value("scrolls"), QStringLiteral("0"));
    }
}

// The user's own scaling wins over the program's.
void FormScaleTest::usersOwnScaling_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("whole");
    QTest::newRow("QT_SCALE_FACTOR 1.5 at 96 dpi")
        << "2560x1600" << 96 << "QT_SCALE_FACTOR" << "1.5" << 1.5 << true;
    QTest::newRow("QT_SCALE_FACTOR 1.25 at 120 dpi")
        << "2560x1600" << 120 << "QT_SCALE_FACTOR" << "1.25" << 1.5625 << true;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS 1.75")
        << "2560x1600" << 96 << "QT_SCREEN_SCALE_FACTORS" << "1.75" << 1.75 << true;
    // Switched off, the screen shows the forms as it always did, texts too large and all.
    QTest::newRow("QT_ENABLE_HIGHDPI_SCALING=0 at 192 dpi")
        << "2560x1600" << 192 << "QT_ENABLE_HIGHDPI_SCALING" << "0" << 1.0 << false;
}

void FormScaleTest::usersOwnScaling()
{
    QFETCH(QString, size);
    QFETCH(int, dpi);
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(double, ratio);
    QFETCH(bool, whole);

    const QByteArray sizeText = size.toLatin1();
    const Screen screen{"user's scaling", sizeText.constData(), dpi, {{variable, value}}};
    const QHash<QString, Row> rows = check(screen, QStringLiteral("Noto Sans:10"),
                                           QStringLiteral("en"), QStringLiteral("100"));
    const Row row = rows.value(rowKey(QString(), QStringLiteral("Noto Sans:10"), QStringLiteral("en"), 100).mid(1));
    QVERIFY2(!row.values.isEmpty(), "formcheck printed nothing");
    QCOMPARE(row.values.value(QStringLiteral("dpr")).toDouble(), ratio);
    if (whole)
        QVERIFY2(row.problems.isEmpty(), qPrintable(row.problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(FormScaleTest)
#include "tst_formscale.moc"
