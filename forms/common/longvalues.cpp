#include "forms/common/longvalues.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const char *const WholeValue = "quillmereWholeValue";
const char *const ShownStart = "quillmereShownStart";

// The whole value in a window of its own, read-only: it wraps anywhere, so a value without
// blanks is read line by line.
void openWhole(QWidget *field)
{
    const QString whole = field->property(WholeValue).toString();
    auto *dialog = new QDialog(field->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("wholeValueDialog"));
    dialog->setWindowTitle(LongValues::tr("Whole value"));
    auto *layout = new QVBoxLayout(dialog);
    auto *text = new QPlainTextEdit(dialog);
    text->setObjectName(QStringLiteral("wholeValue"));
    text->setReadOnly(true);
    text->setWordWrapMode(QTextOption::WrapAnywhere);
    text->setPlainText(whole);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->resize(640, 480);
    dialog->show();
}

// Opens the whole on a double-click of a field showing its start (on the viewport of a
// text edit, which gets the mouse).
class WholeOnDoubleClick : public QObject
{
public:
    explicit WholeOnDoubleClick(QWidget *field) : QObject(field), m_field(field) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick || !LongValues::showsPart(m_field))
            return false;
        openWhole(m_field);
        return true;
    }

private:
    QWidget *m_field;
};

void watch(QWidget *field, QWidget *target)
{
    if (field->property("quillmereWholeWatched").toBool())
        return;
    field->setProperty("quillmereWholeWatched", true);
    target->installEventFilter(new WholeOnDoubleClick(field));
}

void mark(QWidget *field, const QString &whole, const QString &shown)
{
    field->setProperty(WholeValue, whole);
    field->setProperty(ShownStart, shown);
    field->setToolTip(LongValues::note(whole.size()));
}

void unmark(QWidget *field)
{
    if (!field->property(WholeValue).isValid())
        return;
    field->setProperty(WholeValue, QVariant());
    field->setProperty(ShownStart, QVariant());
    field->setToolTip(QString());
}

} // namespace

QString LongValues::start(const QString &value, int most)
{
    if (value.size() <= most)
        return value;
    int length = most;
    if (length > 0 && value.at(length - 1).isHighSurrogate())
        --length;
    return value.left(length);
}

int LongValues::longestUnbroken(const QString &value)
{
    int longest = 0;
    int run = 0;
    for (const QChar c : value) {
        run = c.isSpace() ? 0 : run + 1;
        longest = qMax(longest, run);
    }
    return longest;
}

QString LongValues::note(int characters)
{
    return tr("Shown in part: the value is %L1 characters long. Double-click to read it whole; "
              "it is stored unchanged.")
        .arg(characters);
}

bool LongValues::showsPart(const QWidget *field)
{
    return field->property(WholeValue).isValid();
}

void LongValues::show(QLineEdit *edit, const QString &value)
{
    if (value.size() <= LineCharacters) {
        if (showsPart(edit)) {
            unmark(edit);
            edit->setReadOnly(false);
        }
        edit->setText(value);
        return;
    }
    const QString shown = start(value, ShownLineCharacters);
    // Any other text put in later (a new entry clears the form) ends the part.
    if (!edit->property("quillmereWholeFollowed").toBool()) {
        edit->setProperty("quillmereWholeFollowed", true);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
            if (showsPart(edit) && text != edit->property(ShownStart).toString()) {
                unmark(edit);
                edit->setReadOnly(false);
            }
        });
    }
    mark(edit, value, shown);
    edit->setText(shown);
    edit->setReadOnly(true);
    watch(edit, edit);
}

QString LongValues::value(const QLineEdit *edit)
{
    if (showsPart(edit) && edit->text() == edit->property(ShownStart).toString())
        return edit->property(WholeValue).toString();
    return edit->text();
}

QString LongValues::show(QTextEdit *edit, const QString &value)
{
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (value.size() <= TextCharacters && longestUnbroken(value) <= UnbrokenCharacters) {
        if (showsPart(edit)) {
            unmark(edit);
            edit->setReadOnly(false);
        }
        edit->setPlainText(value);
        return value;
    }
    // Read-only while it shows a part: an edit of the start would store the start alone.
    const QString shown = start(value, ShownTextCharacters);
    mark(edit, value, shown);
    edit->setPlainText(shown);
    edit->setReadOnly(true);
    watch(edit, edit->viewport());
    return shown;
}
