#ifndef QUILLMERE_WYSZUKAJ_H
#define QUILLMERE_WYSZUKAJ_H

#include "ui_wyszukaj.h"

#include <QDialog>
#include <QStringList>

// The modal search dialog: lists the books whose chosen field contains a phrase and
// hands a clicked book to the main window through ustaw_rec.
class Wyszukaj : public QDialog
{
    Q_OBJECT

public:
    explicit Wyszukaj(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The id (decimal text) of the book in each row of the result table, in row order.
    const QStringList &resultIdList() const { return resultIds; }

signals:
    void ustaw_rec(QString id);

public slots:
    void BTN_SEARCH_CLICKED();
    void ITEM_CLICKED(int row, int column);

protected:
    // The texts follow a change of language made in Settings.
    void changeEvent(QEvent *event) override;

private:
    Ui::Wyszukaj ui;
    QStringList resultIds;
};

#endif
