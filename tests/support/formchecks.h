#ifndef QUILLMERE_FORMCHECKS_H
#define QUILLMERE_FORMCHECKS_H

#include <QRect>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

// Style-metric checks of a shown form: every text fits the rectangle the widget's style
// gives it, no widget covers the text of another, group-box titles and frames stay clear of
// the fields. Each problem is one line naming the widget.
QStringList formProblems(QWidget *form);

// Shows the form (so the style sheet is applied) and checks it, page by page for a form
// with a tab widget.
QStringList shownFormProblems(QWidget *form);

// The widgets a user sees: named by the form, not the toolkit's own parts.
bool isFormWidget(const QWidget *widget);

// Where a line edit draws its text, as its style gives it.
QRect lineEditContents(const QLineEdit *edit);

QString describe(const QWidget *widget);
QString rectText(const QRect &r);

#endif
