#include "forms/catalogue/noticebox.h"

#include <QMessageBox>

namespace {
NoticeBox::Handler &current()
{
    static NoticeBox::Handler handler;
    return handler;
}
} // namespace

void NoticeBox::show(QWidget *parent, const QString &title, const QString &text)
{
    if (current()) {
        current()(parent, title, text);
        return;
    }
    QMessageBox::information(parent, title, text);
}

void NoticeBox::setHandler(Handler handler)
{
    current() = std::move(handler);
}
