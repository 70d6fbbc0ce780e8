// A user at full speed, for tst_faults to kill with SIGKILL at any moment: it works the
// main window of the catalogue in its working directory and announces each step on
// standard output before it starts it.
//
//   burst_child burst    saves books, adds books, adds, edits and deletes detail rows and
//                        deletes the books it added, without end
//   burst_child delete   deletes the last book, then exits
//
// Every text it writes into a book or a detail row is "<column> <tag>" with one tag per
// write, so a row that was written only in part shows two tags. It only ever deletes
// books it added itself.

#include "recordformtest.h"

#include "forms/common/failurebox.h"

#include <QApplication>

#include <cstdio>

using namespace RecordForm;

namespace {

void announce(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

const QStringList DetailWidgets{"tableWidget_Autorzy", "tableWidget_Wydania",
                                "tableWidget_BIBLIO_WypoIN"};
const QList<QStringList> DetailColumns{
    {"imie_nazw", "narod", "spec", "rozdz"},
    {"data_wyd", "wyd", "jezyk", "numer_wyd", "kraj_wyd"},
    {"osoba", "data_wyp", "data_odd", "stan_wyp", "stan_odd"}};

// Gives every text cell of every detail row shown the one tag.
void tagDetailRows(Quillmere &w, const QString &tag)
{
    for (int t = 0; t < 3; ++t) {
        QTableWidget *widget = table(w, DetailWidgets[t]);
        for (int row = 0; row < widget->rowCount(); ++row) {
            for (int c = 0; c < DetailColumns[t].size(); ++c)
                widget->setItem(row, c + 2,
                                new QTableWidgetItem(DetailColumns[t][c] + QLatin1Char(' ') + tag));
        }
    }
}

void burst(Quillmere &w)
{
    for (int n = 0;; ++n) {
        const QString tag = QStringLiteral("v%1").arg(n);
        const int round = n / 5;
        switch (n % 5) {
        case 0: // one of the three books every run starts from, edited and saved
            announce(QStringLiteral("op %1 save").arg(n));
            openFromList(w, round % 3 + 1);
            setFormValues(w, fieldValues(tag));
            click(w, "pushButton_SAVE");
            break;
        case 1: // a new book
            announce(QStringLiteral("op %1 new").arg(n));
            click(w, "pushButton_NEW");
            setFormValues(w, fieldValues(tag));
            click(w, "pushButton_SAVE");
            break;
        case 2: // a blank row in each detail table of the new book
            announce(QStringLiteral("op %1 detail rows").arg(n));
            click(w, "pushButton_AUT_NOWY");
            click(w, "pushButton_WYD_NOWY");
            click(w, "pushButton_BIBLIO_Nowy");
            break;
        case 3: // its detail rows written back
            announce(QStringLiteral("op %1 detail save").arg(n));
            tagDetailRows(w, tag);
            click(w, "pushButton");
            break;
        case 4:
            if (round % 2) { // the newest book goes again, with its detail rows
                announce(QStringLiteral("op %1 delete").arg(n));
                click(w, "pushButton_LAST");
                if (w.currentRecordId() > 3)
                    click(w, "pushButton_DEL");
            } else { // the detail rows of one of the first three books rewritten
                announce(QStringLiteral("op %1 old detail save").arg(n));
                openFromList(w, round % 3 + 1);
                tagDetailRows(w, tag);
                click(w, "pushButton_PUB_SAVE");
            }
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    // A box would wait for a click that never comes: it is written out instead.
    FailureBox::setHandler([](QWidget *, const QString &title, const QString &text) {
        std::fprintf(stderr, "box: %s | %s\n", qPrintable(title), qPrintable(text));
        std::fflush(stderr);
    });
    Quillmere w;
    w.show();
    if (mode == QLatin1String("burst")) {
        burst(w);
    } else if (mode == QLatin1String("delete")) {
        click(w, "pushButton_LAST");
        announce(QStringLiteral("deleting %1").arg(w.currentRecordId()));
        click(w, "pushButton_DEL");
        announce(QStringLiteral("deleted"));
    } else {
        std::fprintf(stderr, "usage: burst_child burst|delete\n");
        return 2;
    }
    return 0;
}
