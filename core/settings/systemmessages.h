#ifndef QUILLMERE_SYSTEMMESSAGES_H
#define QUILLMERE_SYSTEMMESSAGES_H

#include <QString>

class QIODevice;

// The texts the C library gives for system errors ("No such file or directory"), which the
// file errors of Qt and of the program pass on, in the program's language where the system
// has them (Debian's libc-l10n).
namespace SystemMessages {

// Makes the C library's messages follow `localeName` ("pl_PL", "en"). The language goes in
// LANGUAGE, which glibc heeds for any message locale but "C": the environment's own
// message locale is kept when the system has it, else C.UTF-8 is taken, which every
// system has (pl_PL.UTF-8 exists only where it was generated).
void useLanguage(const QString &localeName);

// The device's errorString() in the program's language: what every message about a file
// error shows.
QString fileError(const QIODevice &device);

} // namespace SystemMessages

#endif
