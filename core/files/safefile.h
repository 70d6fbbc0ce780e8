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

// The file a write to `path` lands in, absolute: every link followed, also when the last one
// leads to a file not there yet. Empty for a loop of links.
QString linkedFile(const QString &path);

// Creates a new empty file named "<prefix><random>.part" in the folder, to get the given
// permission bits once written. Returns its path, or an empty string with the reason in
// *error. Writing into a folder first clears it of what earlier writes of ours that died
// left there (see removeOutputLeftovers).
QString createTemporary(const QString &folder, const QString &prefix, unsigned mode,
                        QString *error);
// The prefix of the temporary file of `target`: ".<its name>-", in its folder.
QString temporaryPrefix(const QString &target);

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

// The same for the temporary files of every report, printout and export written into a
// folder (".<name>.<csv|xlsx|pdf|html>-<random>.part", and ".<name>.pdf.part" of older
// printouts): the names this program gives them, no other file.
QStringList removeOutputLeftovers(const QString &folder);

// Why a write failed, for the user: a full disk in plain words, otherwise strerror,
// translated by the system.
QString systemError(int error);
// The plain words for a full disk.
QString diskFull();
// Whether the disk of `folder` has (next to) no room left: a write refused without a
// reason of its own is put down to that then.
bool folderIsFull(const QString &folder);

} // namespace SafeFile

#endif
