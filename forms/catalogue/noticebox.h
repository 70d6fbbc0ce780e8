#ifndef QUILLMERE_NOTICEBOX_H
#define QUILLMERE_NOTICEBOX_H

#include <QString>

#include <functional>

class QWidget;

// What the Catalogue menu tells the user once it is done (where a backup went, what was
// restored or exported): a modal information box, replaceable so tests read the text.
namespace NoticeBox {
using Handler = std::function<void(QWidget *parent, const QString &title, const QString &text)>;
void show(QWidget *parent, const QString &title, const QString &text);
// An empty handler restores the box.
void setHandler(Handler handler);
} // namespace NoticeBox

#endif
