#ifndef QUILLMERE_LONGVALUES_H
#define QUILLMERE_LONGVALUES_H

#include <QCoreApplication>
#include <QString>

class QLineEdit;
class QTextEdit;
class QWidget;

// A value of any stored length (another program or an import can store megabytes without a
// blank) is shown within the field's frame: a long one shows its start, read-only, with a
// note in its tool tip, and a double-click opens the whole in a window of its own. Laying
// out megabytes would keep the window from appearing for minutes. What the field stands
// for is still the whole stored value, so Save writes it back unchanged.
class LongValues
{
    Q_DECLARE_TR_FUNCTIONS(LongValues)

public:
    // A line edit shows a value whole up to this length, else its start.
    static constexpr int LineCharacters = 65536;
    static constexpr int ShownLineCharacters = 1000;
    // A description is shown whole up to this length, unless it holds a run this long
    // without a blank or a line break (laid out as one word, it would take minutes).
    static constexpr int TextCharacters = 2 * 1024 * 1024;
    static constexpr int UnbrokenCharacters = 100000;
    static constexpr int ShownTextCharacters = 20000;

    // Shows `value` in a line edit: whole, or its start when longer than LineCharacters.
    static void show(QLineEdit *edit, const QString &value);
    // The value the line edit stands for: the stored whole while it shows its start.
    static QString value(const QLineEdit *edit);

    // Shows `value` in a text edit, wrapped anywhere (a value without blanks wraps too):
    // whole, or its start (see TextCharacters). Returns the text shown.
    static QString show(QTextEdit *edit, const QString &value);

    // Whether the field shows only the start of its value.
    static bool showsPart(const QWidget *field);

    // The first `most` characters of `value`, never cut inside a surrogate pair.
    static QString start(const QString &value, int most);

    // The longest run of characters without a blank or a line break.
    static int longestUnbroken(const QString &value);

    // The note of a field showing its start.
    static QString note(int characters);
};

#endif
