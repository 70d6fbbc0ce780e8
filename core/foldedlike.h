#ifndef QUILLMERE_FOLDEDLIKE_H
#define QUILLMERE_FOLDEDLIKE_H

class QSqlDatabase;

// SQL function folded_like(pattern, text): SQL LIKE without ESCAPE ("%" any run of
// characters, "_" any one character, each seen only up to an embedded NUL), but with
// letter case ignored for every letter by Unicode simple case folding, as
// QChar::toCaseFolded does it, so "ŁÓDŹ" matches "Łódź". For basic Latin it answers as
// LIKE does. NULL in either argument gives NULL.
extern const char *const FoldedLikeName;

// Registers folded_like on the open SQLite connection. False when the connection is not
// an open SQLite one.
bool InstallFoldedLike(const QSqlDatabase &db);

#endif
