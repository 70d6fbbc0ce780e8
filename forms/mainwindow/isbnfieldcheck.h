#ifndef QUILLMERE_ISBNFIELDCHECK_H
#define QUILLMERE_ISBNFIELDCHECK_H

class QLineEdit;

// The record form's ISBN field checks what was typed when the user leaves it: a code that
// is not a valid ISBN shows in the warning colour, with why in its tool tip. It is only a
// warning: the book is saved as typed (old catalogues hold anything there). Editing the
// field, or another book shown, takes the warning away.
namespace IsbnFieldCheck {

void install(QLineEdit *field);
// Whether the field shows the warning now.
bool warns(const QLineEdit *field);

} // namespace IsbnFieldCheck

#endif
