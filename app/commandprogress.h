#ifndef QUILLMERE_COMMANDPROGRESS_H
#define QUILLMERE_COMMANDPROGRESS_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <functional>

class QTextStream;

// What a long command (--backup, --export, --import) is doing, for a user at a terminal:
// once the work has taken two seconds, one line on the error stream ("quillmere: Exporting…
// 42 %"), written again in place at most once a second and ended when the work ends.
// Without a terminal (cron, a pipe) it prints nothing, so scripts see only the result.
class CommandProgress
{
    Q_DECLARE_TR_FUNCTIONS(CommandProgress)

public:
    static constexpr qint64 QuietMilliseconds = 2000;
    static constexpr qint64 EveryMilliseconds = 1000;

    // `what` is the work, translated ("Exporting"). `terminal`: whether the error stream
    // is a terminal (see stderrIsTerminal()). `clock` gives the milliseconds since the
    // start (tests stand in for time with it).
    CommandProgress(const QString &what, QTextStream &err, bool terminal,
                    std::function<qint64()> clock = {});
    ~CommandProgress();

    // `done` of `total` units (total <= 0: unknown). Returns true, so it can serve as a
    // progress callback that lets the work go on.
    bool update(qint64 done, qint64 total);
    // Ends the line, if one was written.
    void finish();

    // The line for `done` of `total`.
    static QString line(const QString &what, qint64 done, qint64 total);
    static bool stderrIsTerminal();

private:
    QString m_what;
    QTextStream &m_err;
    bool m_terminal;
    std::function<qint64()> m_clock;
    QElapsedTimer m_timer;
    qint64 m_lastShown = -1;
    bool m_shown = false;
};

#endif
