#ifndef QUILLMERE_ABOUT_H
#define QUILLMERE_ABOUT_H

#include "ui_about.h"

#include <QDialog>

// The About box: the program's name, the maker's copyright line and web address, a note
// on the toolkit's licence, and OK.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~About() override;

public slots:
    void BTN_OK_CLICKED();

protected:
    // The texts follow a change of language made in Settings.
    void changeEvent(QEvent *event) override;

private:
    void showMakerLines();

    Ui::About ui;
};

#endif
