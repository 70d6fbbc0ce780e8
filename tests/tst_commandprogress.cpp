// The progress line of a long command: nothing for two seconds, then one line rewritten in
// place at most once a second and cleared at the end; nothing at all without a terminal.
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
    QTest::addColumn<QString>("written");
    const QString clear = QStringLiteral("\r\033[K");
    // 75 % comes less than a second after 50 % and is not shown; the end clears the line.
    QTest::newRow("quick work says nothing") << true << QList<qint64>{10, 500, 1000, 1999} << QString();
    QTest::newRow("after two seconds, once a second")
        << true << QList<qint64>{1000, 2000, 2500, 3000}
        << clear + "quillmere: Exporting… 50 %" + clear + "quillmere: Exporting… 100 %" + clear;
    QTest::newRow("no terminal, no progress") << false << QList<qint64>{2000, 3000, 4000, 5000} << QString();
}

void CommandProgressTest::linesOnATerminal()
{
    QFETCH(bool, terminal);
    QFETCH(QList<qint64>, times);
    QFETCH(QString, written);
    QString err;
    QTextStream stream(&err);
    qint64 now = 0;
    {
        CommandProgress progress(QStringLiteral("Exporting"), stream, terminal, [&now] { return now; });
        for (int i = 0; i < times.size(); ++i) {
            now = times[i];
            QVERIFY(progress.update((i + 1) * 2, 8));
        }
    }
    stream.flush();
    QCOMPARE(err, written);
}

QTEST_GUILESS_MAIN(CommandProgressTest)
#include "tst_commandprogress.moc"
