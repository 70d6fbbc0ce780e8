// The order of a series' volumes as typed: by their leading number, text after numbers,
// empty last.

#include "core/model/volumeorder.h"

#include <QTest>

#include <algorithm>

class TestVolumeOrder : public QObject
{
    Q_OBJECT

private slots:
    void volumesSortByTheirNumber_data();
    void volumesSortByTheirNumber();
    void numberIsReadFromTheText_data();
    void numberIsReadFromTheText();
};

void TestVolumeOrder::volumesSortByTheirNumber_data()
{
    QTest::addColumn<QStringList>("volumes");
    QTest::addColumn<QStringList>("sorted");

    QTest::newRow("numbers, not letters")
        << QStringList{"10", "2", "1", "11"} << QStringList{"1", "2", "10", "11"};
    QTest::newRow("half before whole")
        << QStringList{"2", "0.5", "10", "1"} << QStringList{"0.5", "1", "2", "10"};
    QTest::newRow("decimal comma")
        << QStringList{"1", "0,5", "1,5", "2"} << QStringList{"0,5", "1", "1,5", "2"};
    QTest::newRow("range by its first volume")
        << QStringList{"4", "1-3", "0.5", "10"} << QStringList{"0.5", "1-3", "4", "10"};
    QTest::newRow("same number: the single volume first")
        << QStringList{"1-3", "1"} << QStringList{"1", "1-3"};
    QTest::newRow("word before the number")
        << QStringList{"tom 4", "3", "tom 12", "5"} << QStringList{"3", "tom 4", "5", "tom 12"};
    QTest::newRow("roman numerals and words after numbers")
        << QStringList{"II", "special", "2", "I"} << QStringList{"2", "I", "II", "special"};
    QTest::newRow("empty last")
        << QStringList{"", "II", "1", " "} << QStringList{"1", "II", "", " "};
    QTest::newRow("every kind")
        << QStringList{"1", "2", "10", "0.5", "1-3", "II", "", "tom 4"}
        << QStringList{"0.5", "1", "1-3", "2", "tom 4", "10", "II", ""};
    QTest::newRow("letter case only breaks ties")
        << QStringList{"b", "A", "a", "B"} << QStringList{"A", "a", "B", "b"};
    QTest::newRow("numbers beyond 32 bits")
        << QStringList{"99999999999", "5000000000", "7"}
        << QStringList{"7", "5000000000", "99999999999"};
}

void TestVolumeOrder::volumesSortByTheirNumber()
{
    QFETCH(QStringList, volumes);
    QFETCH(QStringList, sorted);
    std::stable_sort(volumes.begin(), volumes.end(), VolumeOrder::less);
    QCOMPARE(volumes, sorted);
    // The order is the same whatever the volumes came in as.
    std::reverse(volumes.begin(), volumes.end());
    std::stable_sort(volumes.begin(), volumes.end(), VolumeOrder::less);
    QCOMPARE(volumes, sorted);
}

void TestVolumeOrder::numberIsReadFromTheText_data()
{
    QTest::addColumn<QString>("volume");
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<double>("number");

    QTest::newRow("whole") << "12" << true << 12.0;
    QTest::newRow("half") << "0.5" << true << 0.5;
    QTest::newRow("comma") << "2,5" << true << 2.5;
    QTest::newRow("range") << "1-3" << true << 1.0;
    QTest::newRow("dash is no minus") << "-3" << true << 3.0;
    QTest::newRow("after a word") << "tom 4" << true << 4.0;
    QTest::newRow("point without digits after") << "3." << true << 3.0;
    QTest::newRow("roman") << "IV" << false << 0.0;
    QTest::newRow("other digits are not read") << QString::fromUtf8("٣") << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void TestVolumeOrder::numberIsReadFromTheText()
{
    QFETCH(QString, volume);
    QFETCH(bool, numbered);
    QFETCH(double, number);
    const std::optional<double> read = VolumeOrder::number(volume);
    QCOMPARE(read.has_value(), numbered);
    if (numbered)
        QCOMPARE(*read, number);
}

QTEST_APPLESS_MAIN(TestVolumeOrder)
#include "tst_volumeorder.moc"
