#ifndef QUILLMERE_ROWFOLLOWER_H
#define QUILLMERE_ROWFOLLOWER_H

#include <QObject>
#include <QTimer>

class QTableView;

// Follows a table's current row as the keyboard moves it (arrows, PgUp/PgDn, Home/End).
// A held key runs through many rows; only the row the keys stop on is reported, once they
// have been quiet for a moment, so a run through a long list costs one opening, not one
// per row passed. Home and End go to the first and the last row; Enter chooses the current
// row at once (and goes no further, so a dialog's default button does not take it). Mouse
// clicks are left to the table's own signals.
class KeyboardRowFollower : public QObject
{
    Q_OBJECT

public:
    // Longer than a key's auto-repeat interval, short enough to feel immediate.
    static constexpr int QuietMilliseconds = 150;

    explicit KeyboardRowFollower(QTableView *table);

    // True while keys have moved the row and the follower waits for them to rest.
    bool isSettling() const { return m_quiet.isActive(); }

signals:
    // The keys stopped on `row`, a different row from the one they started on, or Enter
    // was pressed on it.
    void rowChosen(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void settle();
    int currentRow() const;

    QTableView *m_table;
    QTimer m_quiet;
    int m_rowBefore = -1;
};

#endif
