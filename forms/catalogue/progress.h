#ifndef QUILLMERE_PROGRESS_H
#define QUILLMERE_PROGRESS_H

#include <QString>

#include <functional>

class QWidget;

// Runs `work` in a thread of its own while the window waits; when it takes longer than about
// half a second a progress dialog says what is going on. The work must not touch widgets
// and uses connections of its own (SideConnection).
void runWithProgress(QWidget *parent, const QString &label, const std::function<void()> &work);

#endif
