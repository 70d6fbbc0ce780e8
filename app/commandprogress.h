#ifndef QUILLMERE_COMMANDPROGRESS_H
#define QUILLMERE_COMMANDPROGRESS_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <functional>

class QTextStream;

// What a long command (--backup, --export, --import) is doing, for a user at a terminal:
// once the work has taken two seconds, one line on the error stream ("quillmere: Exporting…
// 42 %", or "quillmere: Exporting book 12,345 of 1,000,000"), written again in place at most
// once a second and cleared when the work ends. Without a terminal (cron, a pipe) it prints
// nothing, so scripts see only the result.
class CommandProgress
{
    Q_DECLARE_TR_FUNCTIONS(CommandProgress)

public:
    static constexpr qint64 QuietMilliseconds = 2000;
    static constexpr qint64 EveryMilliseconds = 1000;
    // The environment variable that sets another quiet time, in milliseconds (tests set 0
    // to see the line on the first update).
    static const char *const QuietVariable;

    // How the line shows `done` of `total`: a percentage, or the item's number and the count.
    enum Units { Percent, Items };

    // `what` is the work, translated ("Exporting", or "Exporting book" for Items).
    // `terminal`: whether the error stream is a terminal (see stderrIsTerminal()). `clock`
    // gives the milliseconds since the start (tests stand in for time with it).
    CommandProgress(const QString &what, QTextStream &err, bool terminal,
                    std::function<qint64()> clock = {}, Units units = Percent);
    ~CommandProgress();

    // The work changes (the export goes on to the next file).
    void setWhat(const QString &what) { m_what = what; }

    // `done` of `total` units (total <= 0: unknown). Returns true, so it can serve as a
    // progress callback that lets the work go on.
    bool update(qint64 done, qint64 total);
    // Ends the line, if one was written.
    void finish();

    // The line for `done` of `total`.
    static QString line(const QString &what, qint64 done, qint64 total, Units units = Percent);
    static bool stderrIsTerminal();
    // How long the work goes before the line shows: QuietMilliseconds, or the variable's.
    static qint64 quietMilliseconds();

private:
    QString m_what;
    QTextStream &m_err;
    bool m_terminal;
    std::function<qint64()> m_clock;
    Units m_units;
    qint64 m_quiet;
    QElapsedTimer m_timer;
    qint64 m_lastShown = -1;
    bool m_shown = false;
};

#endif
