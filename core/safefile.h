#ifndef QUILLMERE_SAFEFILE_H
#define QUILLMERE_SAFEFILE_H

#include <QString>

// Files written so that a crash, a power cut or a full disk leaves the old file or the new
// one whole: the new one is written under a temporary name in the same folder, given its
// permission bits, synced, and renamed over the old one, and the folder is synced.
//
// A temporary file is written with owner-only bits (so the owner can write it even when it
// is to end up read-only) and gets its own bits in sync(). The program keeps an flock on it
// until it is renamed or discarded: a temporary file nobody holds is a leftover of a program
// that died (see removeLeftovers).
namespace SafeFile {

// The permission bits of the catalogue (0600 when it is missing): copies of it in the
// clear are no more readable than it is.
unsigned catalogueMode();

// The file a write to `path` lands in, absolute: every link followed, also when the last one
// leads to a file not there yet. Empty for a loop of links.
QString linkedFile(const QString &path);

// Creates a new empty file named "<prefix><random>.part" in the folder, to get the given
// permission bits once written. Returns its path, or an empty string with the reason in
// *error.
QString createTemporary(const QString &folder, const QString &prefix, unsigned mode,
                        QString *error);

// Gives a written temporary file its permission bits, then fsync; false with the reason
// in *error.
bool sync(const QString &path, QString *error);

// Renames `from` over `to` and syncs their folder.
bool replace(const QString &from, const QString &to, QString *error);

// Removes a temporary file that is not to be used (and its SQLite journal).
void discard(const QString &path);

// Removes the temporary files "<prefix>*.part" in the folder, with their "-journal", that
// no living program holds; returns their paths. Nothing else is ever removed.
QStringList removeLeftovers(const QString &folder, const QString &prefix);

// strerror of errno, translated by the system.
QString systemError(int error);

} // namespace SafeFile

#endif
