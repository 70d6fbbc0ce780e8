#ifndef QUILLMERE_QUESTIONBOX_H
#define QUILLMERE_QUESTIONBOX_H

#include <QString>
#include <Qt>
#include <QStringList>

#include <functional>

class QWidget;

// Every question the program asks goes through here: a modal box with the window as
// parent, a title, a text and one button per answer. Escape chooses nothing: the user
// picks an answer.
namespace QuestionBox {

// Gives the index of the answer chosen among `answers`.
using Handler = std::function<int(QWidget *parent, const QString &title, const QString &text,
                                  const QStringList &answers)>;

// The box blocks the whole program, or with Qt::WindowModal only `parent`'s window, so that
// the others (the main window) can still be used and closed meanwhile.
int ask(QWidget *parent, const QString &title, const QString &text, const QStringList &answers,
        Qt::WindowModality modality = Qt::ApplicationModal);

// Replaces the box (tests answer it instead); an empty handler restores it.
void setHandler(Handler handler);
Handler handler();

} // namespace QuestionBox

#endif
