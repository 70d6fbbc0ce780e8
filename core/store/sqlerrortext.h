#ifndef QUILLMERE_SQLERRORTEXT_H
#define QUILLMERE_SQLERRORTEXT_H

#include <QString>

class QSqlError;

// What the database said, then what the driver made of it, each on a line of its own:
// QSqlError::text() glues the two into one sentence ("database is locked Unable to execute
// statement"), and the driver's half is in the program's language where the toolkit has a
// translation, the database's never. A full disk is said in the program's words.
QString sqlErrorText(const QSqlError &error);

#endif
