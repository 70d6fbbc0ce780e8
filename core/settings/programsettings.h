#ifndef QUILLMERE_PROGRAMSETTINGS_H
#define QUILLMERE_PROGRAMSETTINGS_H

#include <QList>
#include <QSettings>
#include <QString>

// The program's own options, kept in the user's configuration folder
// ($XDG_CONFIG_HOME/quillmere/quillmere.conf), never in the catalogue. Each value is read
// from the file when asked for, so a change another window saved is seen at once.
class ProgramSettings
{
public:
    // Form size in percent; Automatic picks one from the desktop's font and screen.
    static constexpr int AutomaticFormSize = 0;
    static QList<int> formSizes(); // Automatic first, then 100 to 200 percent

    // Language: empty for the system's, otherwise a language code ("en", "pl").
    static QStringList languages();

    ProgramSettings();

    int formSize() const;
    void setFormSize(int percent);
    QString language() const;
    void setLanguage(const QString &code);

    // Days a book may stay lent before the Loans window marks it overdue; 0 marks none.
    static constexpr int DefaultLoanPeriod = 30;
    static constexpr int MaximumLoanPeriod = 3650;
    int loanPeriod() const;
    void setLoanPeriod(int days);

    // The books list's order: the column it is sorted by (0 id, 1 title, 2 genre,
    // 3 publication date) and the direction. Id order, ascending, when none was kept.
    int listSortColumn() const;
    bool listSortDescending() const;
    void setListSort(int column, bool descending);

    // What the scan window does with an ISBN already in the catalogue when the user just
    // goes on: 0 add a copy, 1 open the book, 2 skip. Skip when none was kept.
    int scanDuplicateChoice() const;
    void setScanDuplicateChoice(int choice);

    // Writes what was set to the file; false when the file cannot be written.
    bool save();

    QString fileName() const { return m_settings.fileName(); }

private:
    QSettings m_settings;
};

#endif
