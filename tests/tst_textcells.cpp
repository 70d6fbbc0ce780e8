// The text cells the books list and the search results are filled with: each must answer
// and change exactly as a plain table item made with the same text, and a bulk fill must
// still tell the view and its listeners about every cell.

#include "forms/mainwindow/tablefill.h"

#include <QBuffer>
#include <QDataStream>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Action = std::function<void(QTableWidgetItem *)>;

QVariantList rolesOf(const QTableWidgetItem *item)
{
    QVariantList values;
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole), int(Qt::UserRole)})
        values << item->data(role);
    values << item->text() << int(item->flags()) << item->type();
    return values;
}

QByteArray streamed(const QTableWidgetItem *item)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    item->write(out);
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(Action)

class TestTextCells : public QObject
{
    Q_OBJECT

private slots:
    void answersAsAPlainItem_data();
    void answersAsAPlainItem();
    void copiesAsAPlainItem();
    void editedThroughTheView();
    void bulkFillReportsEveryCell();
};

void TestTextCells::answersAsAPlainItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Action>("action");

    const Action none = [](QTableWidgetItem *) {};
    QTest::newRow("as made") << "Pan Tadeusz" << none;
    QTest::newRow("empty text") << "" << none;
    QTest::newRow("null text") << QString() << none;
    QTest::newRow("same text again") << "Lalka"
        << Action([](QTableWidgetItem *item) { item->setText(QStringLiteral("Lalka")); });
    QTest::newRow("new text") << "Lalka"
        << Action([](QTableWidgetItem *item) { item->setText(QStringLiteral("Chłopi")); });
    QTest::newRow("new text twice") << "Lalka" << Action([](QTableWidgetItem *item) {
        item->setText(QStringLiteral("Chłopi"));
        item->setText(QStringLiteral("Lalka"));
    });
    QTest::newRow("edit role") << "Lalka"
        << Action([](QTableWidgetItem *item) { item->setData(Qt::EditRole, QStringLiteral("Faraon")); });
    QTest::newRow("same text as a number") << "1890"
        << Action([](QTableWidgetItem *item) { item->setData(Qt::DisplayRole, 1890); });
    QTest::newRow("text cleared") << "Lalka"
        << Action([](QTableWidgetItem *item) { item->setData(Qt::DisplayRole, QVariant()); });
    QTest::newRow("other roles") << "Lalka" << Action([](QTableWidgetItem *item) {
        item->setData(Qt::UserRole, 7);
        item->setToolTip(QStringLiteral("tip"));
    });
    QTest::newRow("flags") << "Lalka"
        << Action([](QTableWidgetItem *item) { item->setFlags(Qt::ItemIsEnabled); });
}

// The same action on a plain item and on a text cell, side by side in one table: the same
// values afterwards, the same change signals, the same streamed bytes.
void TestTextCells::answersAsAPlainItem()
{
    QFETCH(QString, text);
    QFETCH(Action, action);

    QTableWidget table(1, 2);
    table.setItem(0, 0, new QTableWidgetItem(text));
    table.setItem(0, 1, new TextItem(text));
    QSignalSpy changed(&table, &QTableWidget::cellChanged);

    action(table.item(0, 0));
    action(table.item(0, 1));

    QCOMPARE(rolesOf(table.item(0, 1)), rolesOf(table.item(0, 0)));
    QCOMPARE(streamed(table.item(0, 1)), streamed(table.item(0, 0)));
    QList<int> plainChanges, cellChanges;
    for (const QList<QVariant> &signal : changed)
        (signal.at(1).toInt() == 0 ? plainChanges : cellChanges) << signal.at(0).toInt();
    QCOMPARE(cellChanges.size(), plainChanges.size());
}

void TestTextCells::copiesAsAPlainItem()
{
    const QTableWidgetItem plain(QStringLiteral("Solaris"));
    TextItem cell(QStringLiteral("Solaris"));
    std::unique_ptr<QTableWidgetItem> copy(cell.clone());
    QCOMPARE(rolesOf(copy.get()), rolesOf(&plain));

    // Read back from a stream, it holds what was streamed.
    QByteArray bytes = streamed(&plain);
    QDataStream in(&bytes, QIODevice::ReadOnly);
    TextItem read(QStringLiteral("something else"));
    read.read(in);
    QCOMPARE(rolesOf(&read), rolesOf(&plain));
}

void TestTextCells::editedThroughTheView()
{
    QTableWidget table(1, 1);
    table.setItem(0, 0, new TextItem(QStringLiteral("Quo vadis")));
    QSignalSpy changed(&table, &QTableWidget::itemChanged);
    QVERIFY(table.model()->setData(table.model()->index(0, 0), QStringLiteral("Potop")));
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("Potop"));
    QCOMPARE(table.model()->index(0, 0).data().toString(), QStringLiteral("Potop"));
    QCOMPARE(changed.count(), 1);
}

void TestTextCells::bulkFillReportsEveryCell()
{
    QTableWidget table(0, 2);
    table.setItem(0, 0, nullptr);
    table.setRowCount(3);
    QSignalSpy changed(table.model(), &QAbstractItemModel::dataChanged);
    {
        const TableFill fill(&table);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column)
                table.setItem(row, column, new TextItem(QStringLiteral("%1,%2").arg(row).arg(column)));
        QCOMPARE(changed.count(), 0);
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), table.model()->index(0, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), table.model()->index(2, 1));
    QCOMPARE(table.model()->index(2, 1).data().toString(), QStringLiteral("2,1"));
    QVERIFY(!table.model()->signalsBlocked());

    // A fill of nothing reports nothing, and leaves the model as talkative as it was.
    table.setRowCount(0);
    changed.clear();
    { const TableFill fill(&table); }
    QCOMPARE(changed.count(), 0);
    QVERIFY(!table.model()->signalsBlocked());
}

QTEST_MAIN(TestTextCells)
#include "tst_textcells.moc"
