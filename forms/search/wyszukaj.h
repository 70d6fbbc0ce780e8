#ifndef QUILLMERE_WYSZUKAJ_H
#define QUILLMERE_WYSZUKAJ_H

#include "ui_wyszukaj.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class BookRowsModel;

// The modal search dialog: lists the books whose chosen field contains a phrase and
// hands a clicked book to the main window through ustaw_rec.
class Wyszukaj : public QDialog
{
    Q_OBJECT

public:
    explicit Wyszukaj(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The id (decimal text) of the book in each row of the result table, in row order.
    QStringList resultIdList() const;

    // Called with the number of books found after each search that ran (the main window
    // tells it on its status bar). A plain callback keeps the dialog's signals as they are.
    void setSearchedHook(std::function<void(int count)> hook) { searchedHook = std::move(hook); }

signals:
    void ustaw_rec(QString id);

public slots:
    void BTN_SEARCH_CLICKED();
    void ITEM_CLICKED(int row, int column);

protected:
    // The texts follow a change of language made in Settings.
    void changeEvent(QEvent *event) override;

private:
    void setCaptions();

    Ui::Wyszukaj ui;
    // The books found, whose texts are read as their rows come into sight.
    BookRowsModel *results;
    std::function<void(int)> searchedHook;
};

#endif
