#ifndef QUILLMERE_SAFEFILE_H
#define QUILLMERE_SAFEFILE_H

#include <QString>

// Files written so that a crash, a power cut or a full disk leaves the old file or the new
// one whole: the new one is written under a temporary name in the same folder, synced, and
// renamed over the old one, and the folder is synced.
namespace SafeFile {

// The permission bits of the catalogue (0600 when it is missing): copies of it in the
// clear are no more readable than it is.
unsigned catalogueMode();

// Creates a new empty file named "<prefix><random>.part" in the folder with the given
// permission bits. Returns its path, or an empty string with the reason in *error.
QString createTemporary(const QString &folder, const QString &prefix, unsigned mode,
                        QString *error);

// fsync of a written file; false with the reason in *error.
bool sync(const QString &path, QString *error);

// Renames `from` over `to` and syncs their folder.
bool replace(const QString &from, const QString &to, QString *error);

// strerror of errno, translated by the system.
QString systemError(int error);

} // namespace SafeFile

#endif
