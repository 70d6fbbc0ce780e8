#include "app/failurebox.h"

#include <QMessageBox>

namespace {

FailureBox::Handler &currentHandler()
{
    static FailureBox::Handler handler;
    return handler;
}

} // namespace

void FailureBox::show(QWidget *parent, const QString &title, const QString &text)
{
    if (currentHandler()) {
        currentHandler()(parent, title, text);
        return;
    }
    QMessageBox::information(parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void FailureBox::setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

FailureBox::Handler FailureBox::handler()
{
    return currentHandler();
}
