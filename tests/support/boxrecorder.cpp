#include "testsupport.h"

#include "forms/common/failurebox.h"
#include "forms/common/questionbox.h"

BoxRecorder::BoxRecorder() : m_previous(FailureBox::handler())
{
    FailureBox::setHandler([this](QWidget *parent, const QString &title, const QString &text) {
        boxes.append({parent, title, text});
    });
}

BoxRecorder::~BoxRecorder()
{
    FailureBox::setHandler(m_previous);
}

QStringList BoxRecorder::titles() const
{
    QStringList result;
    for (const RecordedBox &box : boxes)
        result << box.title;
    return result;
}

QuestionRecorder::QuestionRecorder() : m_previous(QuestionBox::handler())
{
    QuestionBox::setHandler([this](QWidget *parent, const QString &title, const QString &text,
                                   const QStringList &offered) {
        questions.append({parent, title, text, offered});
        return answers.isEmpty() ? 0 : answers.takeFirst();
    });
}

QuestionRecorder::~QuestionRecorder()
{
    QuestionBox::setHandler(m_previous);
}

QStringList QuestionRecorder::titles() const
{
    QStringList result;
    for (const RecordedQuestion &question : questions)
        result << question.title;
    return result;
}
