#ifndef QUILLMERE_FAILUREBOX_H
#define QUILLMERE_FAILUREBOX_H

#include <QString>

#include <functional>

class QWidget;

// Every failure the program reports goes through here: a modal information box with
// the operation's window as parent, a fixed title, a text and one OK button.
namespace FailureBox {

using Handler = std::function<void(QWidget *parent, const QString &title, const QString &text)>;

void show(QWidget *parent, const QString &title, const QString &text);

// Replaces the box (tests record title and text instead); an empty handler restores it.
void setHandler(Handler handler);
Handler handler();

} // namespace FailureBox

#endif
