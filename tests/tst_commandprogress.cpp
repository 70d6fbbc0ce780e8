// The progress line of a long command: nothing for two seconds, then one line rewritten in
// place at most once a second and cleared at the end; nothing at all without a terminal.
// The quiet time can be set through the environment, so the program's own test can see the
// line at once.
#include "app/commandprogress.h"

#include <QTextStream>
#include <QtTest>

class CommandProgressTest : public QObject
{
    Q_OBJECT

private slots:
    void linesOnATerminal_data();
    void linesOnATerminal();
};

void CommandProgressTest::linesOnATerminal_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QList<qint64>>("times"); // ms at each of four updates (2, 4, 6, 8 of 8)
    QTest::addColumn<int>("units");
    QTest::addColumn<QByteArray>("quiet"); // the quiet time's variable (empty: not set)
    QTest::addColumn<QString>("written");
    const QString clear = QStringLiteral("\r\033[K");
    const int percent = CommandProgress::Percent;
    // 75 % comes less than a second after 50 % and is not shown; the end clears the line.
    QTest::newRow("quick work says nothing") << true << QList<qint64>{10, 500, 1000, 1999} << percent
                                             << QByteArray() << QString();
    QTest::newRow("after two seconds, once a second")
        << true << QList<qint64>{1000, 2000, 2500, 3000} << percent << QByteArray()
        << clear + "quillmere: Exporting… 50 %" + clear + "quillmere: Exporting… 100 %" + clear;
    QTest::newRow("counted items") << true << QList<qint64>{1000, 2000, 2500, 3000}
                                   << int(CommandProgress::Items) << QByteArray()
                                   << clear + "quillmere: Exporting 4 of 8" + clear + "quillmere: Exporting 8 of 8" + clear;
    QTest::newRow("a quiet time of 0 shows the first update")
        << true << QList<qint64>{10, 500, 1000, 1999} << percent << QByteArray("0")
        << clear + "quillmere: Exporting… 25 %" + clear + "quillmere: Exporting… 100 %" + clear;
    QTest::newRow("a quiet time that is no number") << true << QList<qint64>{10, 500, 1000, 1999}
                                                    << percent << QByteArray("soon") << QString();
    QTest::newRow("no terminal, no progress") << false << QList<qint64>{2000, 3000, 4000, 5000}
                                              << percent << QByteArray("0") << QString();
}

void CommandProgressTest::linesOnATerminal()
{
    QFETCH(bool, terminal);
    QFETCH(QList<qint64>, times);
    QFETCH(int, units);
    QFETCH(QByteArray, quiet);
    QFETCH(QString, written);
    if (quiet.isEmpty())
        qunsetenv(CommandProgress::QuietVariable);
    else
        qputenv(CommandProgress::QuietVariable, quiet);
    QString err;
    QTextStream stream(&err);
    qint64 now = 0;
    {
        CommandProgress progress(QStringLiteral("Exporting"), stream, terminal, [&now] { return now; },
                                 CommandProgress::Units(units));
        for (int i = 0; i < times.size(); ++i) {
            now = times[i];
            QVERIFY(progress.update((i + 1) * 2, 8));
        }
    }
    stream.flush();
    qunsetenv(CommandProgress::QuietVariable);
    QCOMPARE(err, written);
}

QTEST_GUILESS_MAIN(CommandProgressTest)
#include "tst_commandprogress.moc"
