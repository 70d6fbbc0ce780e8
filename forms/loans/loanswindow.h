#ifndef QUILLMERE_LOANSWINDOW_H
#define QUILLMERE_LOANSWINDOW_H

#include "core/store/cataloguestamp.h"
#include "ui_loanswindow.h"

#include <QDialog>
#include <QVector>

#include <functional>
#include <optional>

class LoansModel;

// Catalogue, Loans: every book that is out, with its borrower, the date it was lent, the
// days it has been out (overdue ones marked) and its condition then. Non-modal, one per
// main window. It reads the catalogue again after the program's own writes and, when it
// comes to the front, after another program's.
class LoansWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LoansWindow(QWidget *parent = nullptr);
    ~LoansWindow() override;

    // Writes the return of these loans (today, with the condition); false when it failed
    // (the handler has said why). The main window stores its edit before it writes.
    using ReturnHandler = std::function<bool(const QVector<qlonglong> &loanIds, const QString &condition)>;
    void setReturnHandler(ReturnHandler handler) { m_returnHandler = std::move(handler); }

    // Where the export goes: asks for a file name (empty: cancelled). Tests replace it.
    using FileChooser = std::function<QString(QWidget *parent, const QString &suggested)>;
    static void setFileChooser(FileChooser chooser);

    // Reads the open loans again (keeping the selection, the sort and the filter).
    void refresh();
    // Reads them again only when the catalogue changed since they were read.
    void refreshIfChanged();
    // These loans were just returned by the program's last write: when nothing else was
    // written since the loans were read, their rows are taken out instead of reading every
    // loan again. False when the loans are to be read again.
    bool loansReturned(const QVector<qlonglong> &loanIds);

    LoansModel *model() const { return m_model; }

signals:
    // A loan was double-clicked: the main window opens its book.
    void bookChosen(qint64 bookId);

public slots:
    void setFilter(const QString &text);
    void setGrouped(bool grouped);
    void openBook(const QModelIndex &index);
    void returnSelected();
    void printShown();
    void exportShown();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVector<qlonglong> selectedLoanIds() const;
    // Selects the loans again after the rows changed (or, when they went, the row in
    // their place).
    void reselect(const QVector<qlonglong> &selected, int currentRow, qlonglong currentLoan);
    void showStatus();
    void expandGroups();
    void sizeColumns();
    QString shownHtml() const;
    QVector<QStringList> shownRows() const;

    Ui::LoansWindow ui;
    LoansModel *m_model;
    CatalogueStamp m_stamp;
    ReturnHandler m_returnHandler;
    bool m_readFailed = false;
    bool m_built = false; // the widgets of ui exist
};

// The question Returned asks: the condition the books came back in (may stay empty).
// Nothing when the user cancels. Tests answer it instead.
namespace ReturnQuestion {
using Handler = std::function<std::optional<QString>(QWidget *parent, const QString &title,
                                                     const QString &text)>;
std::optional<QString> ask(QWidget *parent, int count);
// An empty handler restores the question box.
void setHandler(Handler handler);
} // namespace ReturnQuestion

#endif
