#ifndef QUILLMERE_NUMBERFORMAT_H
#define QUILLMERE_NUMBERFORMAT_H

#include <QString>
#include <QVector>

// How a spreadsheet shows a number cell, so that an import takes the text a person sees:
// digits fixed or optional on either side of the point, leading zeros ("0000000000" keeps
// an ISBN's), percent, an exponent, and the text around and between the digits ("0.00 zł",
// "000-000"). The point is always "." and thousands separators are left out, whatever the
// file's language. A format it cannot follow (fractions, "General") is general: the caller
// then writes the number plainly.
class NumberFormat
{
public:
    // One section of a format: the tokens of the number in order. A placeholder is '0'
    // (a digit always shown), '#' (a digit shown when there is one) or '?' (taken as '#');
    // the point is '.'; anything else is text shown as it is.
    struct Section
    {
        struct Token
        {
            QChar placeholder; // null for text
            QString text;
        };
        QVector<Token> tokens;
        int percent = 0;            // times the value is multiplied by 100
        bool scientific = false;    // an exponent follows the mantissa
        bool exponentSign = false;  // "E+": the sign shown also when positive
        int exponentDigits = 0;
        QString afterExponent;      // text after the exponent's digits

        void addPlaceholder(QChar c) { tokens.append({c, QString()}); }
        void addText(const QString &text);
        void addPoint() { tokens.append({QLatin1Char('.'), QString()}); }
    };

    NumberFormat() = default; // general

    // An .xlsx format: its code (from styles.xml) or, for a built-in one, its id.
    static NumberFormat fromCode(const QString &code);
    static NumberFormat builtIn(int id);
    // A format of the sections given: for positive numbers, then negative ones (shown
    // without their sign), then zero; an .ods data style is one section.
    static NumberFormat fromSections(const QVector<Section> &sections);

    bool isGeneral() const { return m_sections.isEmpty(); }

    // The value as the format shows it; empty when the format is general.
    QString text(double value) const;

private:
    QVector<Section> m_sections;
};

#endif
