#ifndef QUILLMERE_QUILLMERE_H
#define QUILLMERE_QUILLMERE_H

#include "core/model/bookfields.h"
#include "core/list/bookslist.h"
#include "core/books/booksession.h"
#include "forms/mainwindow/collectiontab.h"
#include "ui_quillmere.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

struct CatalogueFailure;
class LoansWindow;
class ScanWindow;
class LookupClient;
class StatisticsWindow;
class BookFilterRunner;
class BookRowsModel;
class QCloseEvent;
class QSqlDatabase;
class QTableWidget;
class QTableWidgetItem;

// The catalogue's main window: one book at a time in the record form, its authors,
// editions and loans in three tables, and the list of all books beside them.
class Quillmere : public QMainWindow
{
    Q_OBJECT

public:
    explicit Quillmere(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Quillmere() override;

    // Id of the book shown (0 names none) and whether the form holds an unsaved new book.
    qint64 currentRecordId() const { return recAkt(); }
    bool isNewRecordMode() const { return isNewRec(); }
    // The books list narrowed to the books of a chart's bar (chart as
    // CatalogueStatistics::Chart) until Esc or a typed filter, and whether it is.
    void showBarBooks(int chart, const QString &key, const QString &description);
    void clearBarFilter();
    bool hasBarFilter() const { return barFilter.has_value(); }

public slots:
    void BTN_FIRST_CLICKED();
    void BTN_PREV_CLICKED();
    void BTN_NEXT_CLICKED();
    void BTN_LAST_CLICKED();
    void BTN_NEW_CLICKED();
    void BTN_SAVE_CLICKED();
    void BTN_DEL_CLICKED();
    void BTN_A_NEW_CLICKED();
    void BTN_A_DEL_CLICKED();
    void BTN_A_SAVE_CLICKED();
    void BTN_W_NEW_CLICKED();
    void BTN_W_DEL_CLICKED();
    void BTN_W_SAVE_CLICKED();
    void BTN_B_NEW_CLICKED();
    void BTN_B_DEL_CLICKED();
    void BTN_B_SAVE_CLICKED();
    void ActionKoniec();
    void ActionSettings();
    void ActionExport();
    void ActionSearch();
    void ActionPrint();
    void ActionHelp();
    void ActionAbout();
    void SetRecAkt(QString id);
    void BooksListClicked(const QModelIndex &index);
    // The Catalogue menu (with ActionExport above).
    void ActionBackup();
    void ActionRestore();
    void ActionImport();
    // The lending register: the Loans window, and lending and returning the current book.
    void ActionLoans();
    void ActionLend();
    void ActionReturned();
    // The Statistics window.
    void ActionStatistics();
    // The Edit menu: the catalogue writes made here, taken back and made again.
    void ActionUndo();
    void ActionRedo();
    // Offered once Undo was refused: lets Undo go on past that step.
    void ActionDropUndoStep();
    // Record, Add by ISBN: the scan window.
    void ActionAddByIsbn();
    // Online lookup: the book shown by its ISBN, and every book to complete.
    void ActionLookUp();
    void ActionComplete();

protected:
    // The texts follow a change of language made in Settings.
    void changeEvent(QEvent *event) override;
    // What the user changed is stored before the window closes, then the automatic backup
    // is made when the catalogue changed since the last one.
    void closeEvent(QCloseEvent *event) override;

private:
    // The book shown and new-record mode, as the session holds them.
    qint64 recAkt() const { return session.bookId(); }
    bool isNewRec() const { return session.isNewEntry(); }

    // Current record loading and position.
    bool ReadRec();
    // Loads the book with its rows; it becomes the book shown only once it was read, so a
    // failed load leaves the book, the mode and the form as they were.
    bool loadBook(qint64 id);
    void startNewEntry();
    void ShowRecPos();
    bool ReadStartRec();
    void showDetailRows(int table, const QVector<DetailRow> &rows);

    // Books list: every book in the order chosen by a header click, narrowed by the filter.
    void setUpBooksList();
    void FillBooksList();
    // written: the books the program itself wrote since the list was last filled, when that
    // is all that changed.
    void showBooks(const QSet<qint64> *written = nullptr);
    void moveBooks(const std::vector<BooksList::Edit> &edits, const QSet<qint64> &written);
    void readShownRows();
    void showFilterCount();
    void retranslateBooksList();
    void sortBooksList(int column);
    void filterBooksList(const QString &text);
    void showFilteredBooks(const QString &text, const std::vector<qint64> &ids, bool ok, bool busy);
    void highlightCurrentBook();
    void selectShownBook();

    // Leaving the book shown: every way out comes here first. An open cell editor hands
    // its text to its table, then what the form holds is passed to the record editing,
    // which stores what was changed; the form then shows what it says.
    RecordEditing::Left leaveBook(RecordEditing::Way way, bool reportUnopened = false);
    void showLeft(const RecordEditing::Left &left);
    void commitOpenCellEditors();
    void showStoredInList();
    int askAbout(RecordEditing::Question question, int table, const QString &loadedName,
                 const RecordEditing::Clashes &clashes);

    // The widgets <-> values.
    BookEdit formEdit() const;
    QVector<EditedRow> detailRows(int table) const;
    std::array<QLineEdit *, BookFieldCount> fieldEdits() const;
    QStringList formValues() const;
    void setFormValues(const QStringList &values);
    void setDescription(const QString &value);
    QString descriptionShown() const;
    QString descriptionValue() const;

    int LastId(int table);
    bool DeleteRec();
    QVariant selectedStoredRow(int table) const;

    // Navigation.
    qint64 NextId();
    qint64 PrevId();
    template <typename Move> void navigate(Move move);

    // Keyboard access that the form cannot set up itself.
    void setUpKeyboard();
    void openKeyedBook(int row);

    // Detail rows.
    enum class DetailAction { New, Save, Delete };
    void detailButton(int table, DetailAction action);
    QTableWidget *detailTable(int table) const;
    // Lend and Returned: whether the book is lent, once its edit is stored.
    std::optional<bool> lentAfterLeaving(const QString &caption);

    // Loans: the edit is stored first, then the loans are written; false when it failed.
    bool returnLoans(const QVector<qlonglong> &loanIds, const QString &condition);
    // The form after a loan write, as the session says: kept, mended or read again.
    void showAfterLoanWrite(const BookSession::LoanWrite &write);
    bool showLoanRows(const BookSession::LoanWrite &write);
    QString editedTitle() const;

    void showFailure(const CatalogueFailure &failure);
    // What the user chose in the lookup window is written into the book shown.
    void fillFromLookup(const QString &service, const QMap<int, QString> &fields,
                        const QStringList &authors);
    void undoOrRedo(bool undo);
    // The Edit menu's entries name the step they would take back or make again.
    void updateUndoActions();
    void backUpOnClosing();
    void setUpScanAction();
    void showScannedBook(qint64 bookId);

    Ui::Quillmere ui;
    // The books listed, their order and filter, kept exact through the window's own writes.
    BooksList booksList;
    BookRowsModel *booksModel = nullptr;
    BookFilterRunner *filterRunner = nullptr;
    // This way out stored an edit: the list's highlight goes with the book shown.
    bool listFollowsShownBook = false;
    // The book shown and every write of it, the steps Undo takes back, and the catalogue
    // as the form was read.
    BookSession session{&booksList.cache()};
    // The description as last loaded into the form, and as the text edit then showed it.
    QString loadedDescription;
    QString shownDescription;
    // The Loans window, while it exists (one per main window).
    QPointer<LoansWindow> loansWindow;
    // The scan window, while it exists (one per main window).
    QPointer<ScanWindow> scanWindow;
    // The one network client of the window's lookups, and the lookup window or the
    // completion's while one is open (it goes before the client does).
    LookupClient *lookupClient = nullptr;
    QPointer<QDialog> lookupWindow;
    // The Collection page's fields.
    CollectionTab *collectionTab = nullptr;
    // The Statistics window, while it exists (one per main window).
    QPointer<StatisticsWindow> statisticsWindow;
    struct BarFilter
    {
        int chart;
        QString key;
        QString description;
    };
    std::optional<BarFilter> barFilter;
    // Reads the bar's books again (after a write); false when they could not be read.
    bool readBarBooks();
};

#endif
