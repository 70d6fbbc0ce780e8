#include "forms/common/questionbox.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QuestionBox::Handler &currentHandler()
{
    static QuestionBox::Handler handler;
    return handler;
}

} // namespace

int QuestionBox::ask(QWidget *parent, const QString &title, const QString &text,
                     const QStringList &answers, Qt::WindowModality modality)
{
    if (currentHandler())
        return currentHandler()(parent, title, text, answers);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setWindowModality(modality);
    QList<QAbstractButton *> buttons;
    // Action buttons only: none of them is taken as the answer to Escape.
    for (const QString &answer : answers)
        buttons << box.addButton(answer, QMessageBox::ActionRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
    box.exec();
    // Only a button closes the box; should it end otherwise, the first answer stands.
    return qMax(0, buttons.indexOf(box.clickedButton()));
}

void QuestionBox::setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

QuestionBox::Handler QuestionBox::handler()
{
    return currentHandler();
}
