#ifndef QUILLMERE_LOOKUPTEXT_H
#define QUILLMERE_LOOKUPTEXT_H

#include <QString>

// The services' texts made into what a user types into the form: library catalogues end
// their parts with punctuation (" /", " :", " ;", a final "."), write names surname first
// with dates, and give years and page counts inside longer texts.
namespace LookupText {

// Blanks made single, the catalogue's trailing punctuation taken away.
QString cleaned(const QString &text);
// A title without the statement of who wrote it (what follows " / ").
QString title(const QString &text);
// "Prus, Bolesław (1847-1912)." -> "Bolesław Prus".
QString personName(const QString &text);
// The first year in the text ("cop. 2010", "May 16, 2005", "[1994]"), or the text cleaned.
QString year(const QString &text);
// The first number in the text ("591, [1] s. ;" -> "591"); empty when there is none.
QString pages(const QString &text);
// A language code ("pl", "eng") as the language's own name ("polski", "English"); a text
// that is no code is kept as it is.
QString languageName(const QString &code);

} // namespace LookupText

#endif
