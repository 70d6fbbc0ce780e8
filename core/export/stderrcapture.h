#ifndef QUILLMERE_STDERRCAPTURE_H
#define QUILLMERE_STDERRCAPTURE_H

#include <QByteArray>

#include <functional>

// Keeps what a library prints on standard error out of the terminal while it runs: file
// descriptor 2 points at a file in memory meanwhile. The descriptor is the process's, so
// what other threads print in that time lands there too; it is passed on to the real
// standard error afterwards, less the lines `libraryLine` claims. One capture at a time:
// a second waits for the first.
class StderrCapture
{
public:
    using LineFilter = std::function<bool(const QByteArray &line)>;

    explicit StderrCapture(LineFilter libraryLine);
    // Ends the capture (see finish()).
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Points standard error back at the terminal, passes on the lines that were not the
    // library's and returns the library's.
    QByteArray finish();

private:
    LineFilter m_libraryLine;
    int m_saved = -1;
    int m_memory = -1;
    bool m_locked = false;
};

#endif
