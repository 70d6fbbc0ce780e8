#include "app/commandprogress.h"

#include <QLocale>
#include <QTextStream>

#include <unistd.h>

const char *const CommandProgress::QuietVariable = "QUILLMERE_PROGRESS_AFTER_MS";

CommandProgress::CommandProgress(const QString &what, QTextStream &err, bool terminal,
                                 std::function<qint64()> clock, Units units)
    : m_what(what), m_err(err), m_terminal(terminal), m_clock(std::move(clock)), m_units(units),
      m_quiet(quietMilliseconds())
{
    m_timer.start();
    if (!m_clock)
        m_clock = [this] { return m_timer.elapsed(); };
}

CommandProgress::~CommandProgress()
{
    finish();
}

bool CommandProgress::stderrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

qint64 CommandProgress::quietMilliseconds()
{
    bool ok = false;
    const qint64 given = qEnvironmentVariable(QuietVariable).toLongLong(&ok);
    return ok && given >= 0 ? given : QuietMilliseconds;
}

QString CommandProgress::line(const QString &what, qint64 done, qint64 total, Units units)
{
    const QLocale locale;
    if (units == Items && total > 0)
        return tr("%1 %2 of %3").arg(what, locale.toString(done), locale.toString(total));
    if (total > 0)
        return tr("%1… %2 %").arg(what, locale.toString(qBound<qint64>(0, done * 100 / total, 100)));
    return tr("%1… %2").arg(what, locale.toString(done));
}

bool CommandProgress::update(qint64 done, qint64 total)
{
    if (!m_terminal)
        return true;
    const qint64 now = m_clock();
    if (now < m_quiet || (m_lastShown >= 0 && now - m_lastShown < EveryMilliseconds))
        return true;
    m_lastShown = now;
    m_shown = true;
    // Back to the start of the line and clear it: the line is written again in place.
    m_err << "\r\033[K" << "quillmere: " << line(m_what, done, total, m_units);
    m_err.flush();
    return true;
}

void CommandProgress::finish()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_err << "\r\033[K";
    m_err.flush();
}
