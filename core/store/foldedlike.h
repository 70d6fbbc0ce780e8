#ifndef QUILLMERE_FOLDEDLIKE_H
#define QUILLMERE_FOLDEDLIKE_H

class QSqlDatabase;

// SQL function folded_like(pattern, text): SQL LIKE without ESCAPE ("%" any run of
// characters, "_" any one character, each seen only up to an embedded NUL), but with
// letter case ignored for every letter by Unicode simple case folding, as
// QChar::toCaseFolded does it, so "ŁÓDŹ" matches "Łódź". For basic Latin it answers as
// LIKE does. NULL in either argument gives NULL.
extern const char *const FoldedLikeName;
// SQL function folded_like_unhyphenated(pattern, text): folded_like with the text's
// hyphens and spaces left out, as ISBNs are compared; the same as
// folded_like(pattern, replace(replace(text, '-', ''), ' ', '')) without a copy per row.
extern const char *const FoldedLikeUnhyphenatedName;

// Registers both functions on the open SQLite connection. False when the connection is not
// an open SQLite one.
bool InstallFoldedLike(const QSqlDatabase &db);

// SQL function folded_text(text): the text with every letter case-folded as folded_like
// compares it, so values that differ only in letter case group together. NULL stays NULL.
extern const char *const FoldedTextName;
// Registers it on the open SQLite connection; false when that is not an open SQLite one.
bool InstallFoldedText(const QSqlDatabase &db);

#endif
