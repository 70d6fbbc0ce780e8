#include "forms/mainwindow/isbnfieldcheck.h"

#include "core/model/isbn.h"

#include <QLineEdit>
#include <QPalette>
#include <QVariant>

namespace {

const char *const WarningProperty = "isbnWarning";
// A light amber behind the text: seen at once, and the text stays readable.
const QColor WarningColour(255, 226, 160);

void setWarning(QLineEdit *field, const QString &why)
{
    const bool warn = !why.isEmpty();
    if (field->property(WarningProperty).toBool() == warn && field->toolTip() == why)
        return;
    field->setProperty(WarningProperty, warn);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, warn ? WarningColour : QPalette().color(QPalette::Base));
    field->setPalette(palette);
    field->setToolTip(why);
}

} // namespace

void IsbnFieldCheck::install(QLineEdit *field)
{
    QObject::connect(field, &QLineEdit::editingFinished, field, [field] {
        const Isbn::Check check = Isbn::check(field->text());
        setWarning(field, check.problem == Isbn::Problem::Empty ? QString()
                                                                : Isbn::problemText(check, field->text()));
    });
    QObject::connect(field, &QLineEdit::textChanged, field, [field] { setWarning(field, QString()); });
}

bool IsbnFieldCheck::warns(const QLineEdit *field)
{
    return field->property(WarningProperty).toBool();
}
