#ifndef QUILLMERE_WHOLEVALUETIPS_H
#define QUILLMERE_WHOLEVALUETIPS_H

#include <QObject>

class QWidget;

// A line edit or table cell too narrow (or too low) for its value shows the whole value
// in a tool tip when the pointer rests on it; one that shows everything shows no tip.
class WholeValueTips : public QObject
{
    Q_OBJECT

public:
    // Tips longer than this are cut: a tip is no place to read a book.
    static constexpr int MostCharacters = 2000;

    // Gives every line edit and item view under `root` the tips.
    static void install(QWidget *root);

    // The value a tip shows for a text too wide for its box, made ready for the tip:
    // cut, escaped, and wrapped at the tip's width.
    static QString tipText(const QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

#endif
