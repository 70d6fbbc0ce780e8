#ifndef QUILLMERE_LOANDATEEDIT_H
#define QUILLMERE_LOANDATEEDIT_H

#include <QLineEdit>
#include <QList>

class QCalendarWidget;
class QTableWidget;

// The editor of a date cell of the lending register: a line edit that takes any text (old
// rows and the user's own habits stay possible), with a calendar that drops down from the
// button at its right or with Alt+Down, showing the day the text names (today when it names
// none). The day chosen is written as an ISO date.
class LoanDateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit LoanDateEdit(QWidget *parent = nullptr);

    // Gives these columns of the table this editor.
    static void install(QTableWidget *table, const QList<int> &columns);

    QCalendarWidget *calendar() const { return m_calendar; }

public slots:
    void showCalendar();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCalendarWidget *m_calendar = nullptr;
};

#endif
