#ifndef QUILLMERE_RECORDFORMTEST_H
#define QUILLMERE_RECORDFORMTEST_H

// Helpers shared by the record form tests: reading the form, the position display, the
// books list and the detail tables of a Quillmere window, and clicking its widgets.

#include "forms/import/importpreview.h"
#include "forms/import/importseams.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/search/wyszukaj.h"
#include "listview.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

namespace RecordForm {

// The eighteen book widgets in the order of the columns of qmrmain (Fixture::bookColumns()).
inline QStringList fieldWidgets()
{
    return {"lineEdit_Tytul",          "lineEdit_TytulOryg",   "lineEdit_Gatunek",
            "lineEdit_Count",          "lineEdit_DatePub",     "lineEdit_Publisher",
            "lineEdit_PubLang",        "textEdit_Opis",        "lineEdit_WL_Imienazw",
            "lineEdit_WL_Adres",       "lineEdit_MZ_Nazwa",    "lineEdit__MZ_Adres",
            "lineEdit_MZ_WWW",         "lineEdit_INFO_PageCount", "lineEdit_INFO_Format",
            "lineEdit_INFO_Oprawa",    "lineEdit_INFO_Cena",   "lineEdit_ISBN"};
}

// What the eighteen fields show when they are all empty.
inline QStringList emptyForm()
{
    return QStringList(QVector<QString>(18).toList());
}

inline QLineEdit *lineEdit(const Quillmere &w, const QString &name)
{
    auto *edit = w.findChild<QLineEdit *>(name);
    if (!edit)
        qFatal("no line edit %s", qPrintable(name));
    return edit;
}

inline QTextEdit *description(const Quillmere &w)
{
    return w.findChild<QTextEdit *>(QStringLiteral("textEdit_Opis"));
}

inline QTableWidget *table(const Quillmere &w, const QString &name)
{
    auto *widget = w.findChild<QTableWidget *>(name);
    if (!widget)
        qFatal("no table %s", qPrintable(name));
    return widget;
}

inline QTableView *booksList(const Quillmere &w)
{
    auto *view = w.findChild<QTableView *>(QStringLiteral("tableWidget_BooksList"));
    if (!view)
        qFatal("no books list");
    return view;
}

inline QPushButton *button(const Quillmere &w, const QString &name)
{
    auto *b = w.findChild<QPushButton *>(name);
    if (!b)
        qFatal("no button %s", qPrintable(name));
    return b;
}

inline void click(const Quillmere &w, const QString &name)
{
    QTest::mouseClick(button(w, name), Qt::LeftButton);
}

// The eighteen values the form shows, in column order (the description as plain text).
inline QStringList formValues(const Quillmere &w)
{
    QStringList values;
    for (const QString &name : fieldWidgets()) {
        if (name == QLatin1String("textEdit_Opis"))
            values << description(w)->toPlainText();
        else
            values << lineEdit(w, name)->text();
    }
    return values;
}

// Types the values into the eighteen fields (the description as plain text).
inline void setFormValues(Quillmere &w, const QStringList &values)
{
    const QStringList names = fieldWidgets();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] == QLatin1String("textEdit_Opis"))
            description(w)->setPlainText(values.value(i));
        else
            lineEdit(w, names[i])->setText(values.value(i));
    }
}

// A stored book's eighteen values in column order.
inline QStringList storedValues(qint64 id)
{
    const QMap<QString, QString> book = Fixture::book(id);
    QStringList values;
    for (const QString &column : Fixture::bookColumns())
        values << book.value(column);
    return values;
}

// Eighteen distinct values for one book, tagged so that books differ.
inline QMap<QString, QString> bookFields(const QString &tag)
{
    QMap<QString, QString> fields;
    for (const QString &column : Fixture::bookColumns())
        fields.insert(column, column + QLatin1Char(' ') + tag);
    return fields;
}

inline QStringList fieldValues(const QString &tag)
{
    QStringList values;
    for (const QString &column : Fixture::bookColumns())
        values << column + QLatin1Char(' ') + tag;
    return values;
}

inline QString recNo(const Quillmere &w)
{
    return lineEdit(w, QStringLiteral("lineEdit__RecNo"))->text();
}

inline QString recCount(const Quillmere &w)
{
    return lineEdit(w, QStringLiteral("lineEdit_RecCount"))->text();
}

// Every row of a table widget as its cell texts ("<none>" for a cell without an item).
inline QList<QStringList> tableRows(const QTableWidget *widget)
{
    QList<QStringList> rows;
    for (int row = 0; row < widget->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < widget->columnCount(); ++column) {
            const QTableWidgetItem *item = widget->item(row, column);
            cells << (item ? item->text() : QStringLiteral("<none>"));
        }
        rows << cells;
    }
    return rows;
}

// Every row of a list view as its cell texts.
inline QList<QStringList> tableRows(const QTableView *view)
{
    return ListView::rows(view);
}

// Rows of a query on the file, every value as text, for comparing with tableRows().
inline QList<QStringList> storedRows(const QString &sql, const QVariantList &values = {})
{
    QList<QStringList> rows;
    for (const QVariantList &row : Fixture::rows(sql, values)) {
        QStringList cells;
        for (const QVariant &value : row)
            cells << value.toString();
        rows << cells;
    }
    return rows;
}

// What a fresh fill of the books list would show for the file as it stands.
inline QList<QStringList> expectedBooksList()
{
    return storedRows(QStringLiteral("SELECT id, tytul, gatunek, rok_wyd FROM qmrmain ORDER BY id"));
}

inline QStringList listIds(const Quillmere &w)
{
    QStringList ids;
    for (const QStringList &row : tableRows(booksList(w)))
        ids << row.value(0);
    return ids;
}

// Clicks a cell of the books list with the mouse, as the user does.
inline void clickListCell(Quillmere &w, int row, int column)
{
    ListView::click(booksList(w), row, column);
}

// Finds the books list row of a book id and clicks its title.
inline void openFromList(Quillmere &w, qint64 id)
{
    const int row = listIds(w).indexOf(QString::number(id));
    if (row < 0)
        qFatal("book %lld is not in the books list", id);
    clickListCell(w, row, 1);
}

// Imports the file through Catalogue → Import as the user does, the preview accepted; the
// summary is not shown.
inline void importAccepted(Quillmere &w, const QString &path)
{
    ImportSeams::setFileChooser([path](QWidget *) { return path; });
    ImportSeams::setPreviewRunner([](ImportPreview &dialog) {
        dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Ok)
            ->click();
        return dialog.result() == QDialog::Accepted;
    });
    ImportSeams::setSummaryBox([](QWidget *, const QString &, const QString &) {});
    w.findChild<QAction *>(QStringLiteral("actionImport"))->trigger();
    ImportSeams::setFileChooser({});
    ImportSeams::setPreviewRunner({});
    ImportSeams::setSummaryBox({});
}

// Puts a directory where the catalogue file was, so that it cannot be opened; the file is
// kept aside and can be put back.
inline void blockCatalogue()
{
    QFile::remove(QStringLiteral("qmrmain.db.aside"));
    if (!QFile::rename(QStringLiteral("qmrmain.db"), QStringLiteral("qmrmain.db.aside"))
        || !QDir().mkdir(QStringLiteral("qmrmain.db")))
        qFatal("cannot block the catalogue");
}

inline void unblockCatalogue()
{
    if (!QDir().rmdir(QStringLiteral("qmrmain.db"))
        || !QFile::rename(QStringLiteral("qmrmain.db.aside"), QStringLiteral("qmrmain.db")))
        qFatal("cannot put the catalogue back");
}

inline int bookCount()
{
    return Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt();
}

// Opens the search dialog from the window's menu.
inline Wyszukaj *openSearch(Quillmere &w)
{
    w.findChild<QAction *>(QStringLiteral("actionWyszukaj"))->trigger();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Wyszukaj *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Searches the titles for the phrase and clicks the first result's title.
inline void clickFirstTitleFound(Wyszukaj *dialog, const QString &phrase)
{
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_SzFraza")), phrase);
    dialog->findChild<QComboBox *>(QStringLiteral("comboBox_SzPole"))->setCurrentIndex(0);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Search")),
                      Qt::LeftButton);
    auto *results = dialog->findChild<QTableView *>(QStringLiteral("tableWidget_Wyniki"));
    QCoreApplication::processEvents();
    QVERIFY(ListView::rowCount(results) > 0);
    ListView::click(results, 0, 0);
}

} // namespace RecordForm

#endif
