#ifndef QUILLMERE_SCHEMAVERSIONS_H
#define QUILLMERE_SCHEMAVERSIONS_H

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Which schema a catalogue has. Its header says so: SQLite's application_id marks the file
// as a Quillmere catalogue and user_version numbers the schema. Catalogues made before the
// stamp carry neither and are known by their shape.
//
// Every schema is the one before it and one step more, each step written as the SQL that
// was shipped, so an old schema keeps its meaning whatever the field tables say today. A
// change of the schema is one more step at the end of the list and Current one higher; an
// upgrade runs the missing steps and the stamp in one transaction.
namespace SchemaVersions {

constexpr qint32 ApplicationId = 0x514d5243; // "QMRC"
// 1: the four tables. 2: the detail tables' indexes on id_m. 3: the index of the books'
// short texts. 4: the books' collection fields (qmrk).
constexpr int Current = 4;
// Files without a stamp were made by releases up to this schema.
constexpr int LastUnstamped = 3;

// The statements that take a catalogue from schema `version` - 1 to `version` (1: from an
// empty file). Those of the unstamped schemas may meet what they make already there.
QStringList step(int version);
// The statements that make schema `version` in an empty file (without the stamp).
QStringList create(int version);
// The statements that stamp the header as schema `version`.
QStringList stamp(int version = Current);

// What a file is, as far as its schema goes.
struct Found
{
    enum Kind {
        Ours,       // a catalogue of schema `version` (1..Current)
        Newer,      // stamped by a newer release with `version`
        Foreign,    // stamped by another program, or without the four tables
        Unreadable, // the header or the schema could not be read: `error`
    };
    Kind kind = Unreadable;
    int version = 0;
    bool stamped = false;
    QString error;
};
// An unstamped file with the four tables is taken as the highest unstamped schema whose
// indexes it all has (the first when it lacks some).
Found identify(const QSqlDatabase &db);

// The header's application_id and user_version; false (and the database's text) when they
// cannot be read.
bool readStamp(const QSqlDatabase &db, qint64 *applicationId, qint64 *userVersion,
               QString *error = nullptr);
// A catalogue a newer release made: this one does not write it.
bool isNewer(qint64 applicationId, qint64 userVersion);

// What a write into a newer catalogue is refused with.
QString newerCatalogueText();

} // namespace SchemaVersions

#endif
