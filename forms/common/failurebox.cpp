#include "forms/common/failurebox.h"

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
    // Not QMessageBox::information(): given no default button, it makes OK the default.
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void FailureBox::setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

FailureBox::Handler FailureBox::handler()
{
    return currentHandler();
}
