// Reading a book block of the report back into headings and label/value rows.

#include "core/report/reportblock.h"

#include <QTest>

namespace {

// A block as text: "heading|label=value|label=value" per section, sections joined by " / ".
QString described(const ReportBlock &block)
{
    QStringList sections;
    for (const ReportBlock::Section &section : block.sections) {
        QStringList parts{section.heading};
        if (!section.table)
            parts << QStringLiteral("(no table)");
        for (const ReportBlock::Row &row : section.rows)
            parts << row.label + QLatin1Char('=') + row.value;
        sections << parts.join(QLatin1Char('|'));
    }
    return sections.join(QStringLiteral(" / "));
}

} // namespace

class TestReportBlock : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestReportBlock::parse_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    QTest::newRow("basic section and details as the report writes them")
        << "<h1>Lalka</h1><table ><tr><td><p>Gatunek</p></td><td>powieść</td></tr>"
           "<tr><td><p>ISBN</p></td><td></td></tr></table >"
           "<h1>Autorzy</h1><table ><tr><td><p>Imie i Nazwisko</p></td><td>Bolesław Prus</td>"
           "</tr></table><h1>Wydawcy</h1><table ></table>"
        << "Lalka|Gatunek=powieść|ISBN= / Autorzy|Imie i Nazwisko=Bolesław Prus / Wydawcy";
    QTest::newRow("escaped markup is text")
        << "<h1>&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;</h1><table ><tr><td><p>Opis</p>"
           "</td><td>O'Brien &lt;script&gt;&amp;amp;&lt;/script&gt;</td></tr></table >"
        << "<b>Tom & \"Jerry\"</b>|Opis=O'Brien <script>&amp;</script>";
    QTest::newRow("line breaks and runs of blanks read as one blank")
        << "<h1>  A \n title </h1><table ><tr><td><p>Opis</p></td><td>first line\n"
           "second\t\tline </td></tr></table >"
        << "A title|Opis=first line second line";
    QTest::newRow("other spaces and characters stay")
        << QStringLiteral("<h1>Zażółć\u00a0gęślą 📚</h1><table ></table >")
        << QStringLiteral("Zażółć\u00a0gęślą 📚");
    QTest::newRow("an ampersand that starts no entity stays")
        << "<h1>A & B &unknown; &#261; &#x142;</h1>"
        << QStringLiteral("A & B &unknown; ą ł|(no table)");
    QTest::newRow("a block cut short keeps what is there")
        << "<h1>Cut</h1><table ><tr><td><p>Gatunek</p></td><td>pow"
        << "Cut";
    QTest::newRow("nothing") << "" << "";
}

void TestReportBlock::parse()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(described(ReportBlock::parse(html)), expected);
}

QTEST_MAIN(TestReportBlock)
#include "tst_reportblock.moc"
