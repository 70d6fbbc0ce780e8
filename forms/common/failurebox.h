#ifndef QUILLMERE_FAILUREBOX_H
#define QUILLMERE_FAILUREBOX_H

#include <QString>

#include <functional>

class QWidget;

// Every failure the program reports goes through here: a modal information box with
// the operation's window as parent, a fixed title, a text and one OK button.
namespace FailureBox {

using Handler = std::function<void(QWidget *parent, const QString &title, const QString &text)>;

// `title` and `text` are the fixed source texts (or the database's own text); the box
// shows them as readable() words them.
void show(QWidget *parent, const QString &title, const QString &text);

// Replaces the box (tests record title and text instead); an empty handler restores it.
void setHandler(Handler handler);
Handler handler();

// A failure as the user reads it, through the translator in the context "FailureBox":
// a title saying what could not be done, and a text saying why it may have happened and
// what to try, then, on its own line, the database's text (or the fixed detail, reworded).
// A failure this does not know keeps its texts as they are.
struct Readable
{
    QString title;
    QString text;
};
Readable readable(const QString &title, const QString &text);

} // namespace FailureBox

#endif
