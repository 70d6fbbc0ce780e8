#ifndef QUILLMERE_QUILLMERE_H
#define QUILLMERE_QUILLMERE_H

#include "core/bookfields.h"
#include "core/booklistcache.h"
#include "core/bookstore.h"
#include "ui_quillmere.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

struct CatalogueFailure;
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
    int currentRecordId() const { return recAkt; }
    bool isNewRecordMode() const { return isNewRec; }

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

protected:
    // The texts follow a change of language made in Settings.
    void changeEvent(QEvent *event) override;
    // What the user changed is stored before the window closes, then the automatic backup
    // is made when the catalogue changed since the last one.
    void closeEvent(QCloseEvent *event) override;

private:
    // Current record loading and position.
    bool ReadRec();
    // Loads the book with its rows; recAkt becomes `id` only once it was read, so a failed
    // load leaves recAkt, the mode and the form as they were.
    bool loadBook(int id);
    void startNewEntry();
    void ShowRecPos();
    bool ReadStartRec();
    void showDetailRows(int table, const QVector<DetailRow> &rows);

    // Books list: every book in the order chosen by a header click, narrowed by the filter.
    void setUpBooksList();
    void FillBooksList();
    void orderBooks();
    void showBooks();
    void showFilterCount();
    void retranslateBooksList();
    void sortBooksList(int column);
    void filterBooksList(const QString &text);
    void showFilteredBooks(const QString &text, const std::vector<int> &ids, bool ok);
    void highlightCurrentBook();

    // Saving, creating and deleting books.
    int LastId(int table);
    bool SaveRec(bool reportClosedCatalogue = false);
    bool AddNewRec();
    bool DeleteRec();
    // Whether an entry with nothing typed in it is stored on the way out of new-record mode.
    enum class BlankEntry { Drop, Store };
    bool leaveNewRecordMode(BlankEntry blank);
    bool newEntryIsBlank() const;
    // What the user changed since the book was loaded, and storing it on the way out.
    bool formChanged() const;
    bool detailsChanged() const;
    bool storeEdit(bool reportClosedCatalogue = false);
    // Stored: what was changed is stored (recAkt names the book it went to). Replaced: the
    // user chose to drop the edit and another book or the stored one now stands in the form.
    enum class StoreResult { Stored, Replaced, Failed };
    StoreResult storeBook(bool reportClosedCatalogue, bool saving);
    bool storeAsNewBook();
    int askAboutChangedBook();
    int askAboutGoneBook();
    QString editedTitle() const;
    bool storeBeforeDetailButton();
    QVariant selectedStoredRow(int table) const;
    QList<QStringList> detailTexts(int table) const;
    void rememberLoaded();
    bool storeTypedRows(int bookId, bool allRows);
    std::array<QLineEdit *, BookFieldCount> fieldEdits() const;
    QStringList formValues() const;
    void setFormValues(const QStringList &values);
    void setDescription(const QString &value);
    QString descriptionShown() const;
    QString descriptionValue() const;

    // Navigation.
    int NextId();
    int PrevId();
    template <typename Move> void navigate(Move move);

    // Keyboard access that the form cannot set up itself.
    void setUpKeyboard();
    void openKeyedBook(int row);

    // Detail rows.
    void AddDetailRow(int bookId, int table);
    bool SaveDetailRows();
    void DeleteDetailRow(int table);
    enum class DetailAction { New, Save, Delete };
    void detailButton(int table, DetailAction action);
    QTableWidget *detailTable(int table) const;

    void showFailure(const CatalogueFailure &failure);
    void backUpOnClosing();

    Ui::Quillmere ui;
    // The books as the catalogue holds them, kept exact through the window's own writes.
    BookListCache bookList;
    BookRowsModel *booksModel = nullptr;
    BookFilterRunner *filterRunner = nullptr;
    // Every book in the list's order, and while a filter is on the ids that match it.
    std::vector<int> listedIds;
    std::optional<std::vector<int>> filteredIds;
    int listSortColumn = 0;
    Qt::SortOrder listSortOrder = Qt::AscendingOrder;
    // Every read and write of the catalogue's books and detail rows.
    BookStore store{&bookList};
    int recAkt = 0;
    bool isNewRec = false;
    // The description as last loaded into the form, and as the text edit then showed it.
    QString loadedDescription;
    QString shownDescription;
    // The book's values as stored when it was loaded: a write checks they are still so.
    QStringList loadedStored;
    // The book fields and each table's row texts as last loaded.
    QStringList loadedValues;
    QList<QStringList> loadedDetails[DetailTableCount];
    // Storing failed on the last way out of a book: the next one goes on even if it fails.
    bool storeFailedBefore = false;
};

#endif
