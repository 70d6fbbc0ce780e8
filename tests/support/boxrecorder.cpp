#include "testsupport.h"

#include "forms/common/failurebox.h"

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
