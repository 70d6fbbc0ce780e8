#ifndef QUILLMERE_HELPWINDOW_H
#define QUILLMERE_HELPWINDOW_H

#include "ui_helpwindow.h"

#include <QStringList>
#include <QWidget>

// The user's manual in a window of its own, beside the catalogue and never modal: the
// manual of the program's current language, with its contents at the top and links
// between its sections. There is one such window; asking for it again brings it forward.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    // Shows the manual, in the one help window (made on first use), in front. When no
    // manual is installed for the language a failure box says so and no window opens;
    // returns the window shown, or null.
    static HelpWindow *showManual(QWidget *boxParent);

    // The manual's language: the program's translation names it.
    static QString language();
    // The manual's main page for `language`, looked for in each folder of searchRoots()
    // (its sub-folder named for the language); empty when none holds one.
    static QString manualFile(const QString &language);
    // Beside the program (a build tree), then where the installation put it. Tests set
    // their own.
    static QStringList searchRoots();
    static void setSearchRoots(const QStringList &roots);

    QString shownFile() const;

public slots:
    void BTN_CONTENTS_CLICKED();

private:
    explicit HelpWindow(QWidget *parent = nullptr);
    void load(const QString &file);

    Ui::HelpWindow ui;
    QString m_file;
};

#endif
