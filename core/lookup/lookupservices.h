#ifndef QUILLMERE_LOOKUPSERVICES_H
#define QUILLMERE_LOOKUPSERVICES_H

#include <QList>
#include <QString>

class LookupProvider;

// The services a book can be looked up in, in the order offered until the user changes it:
// the national library first, as most of the users' books are Polish.
namespace LookupServices {

const QList<const LookupProvider *> &all();
// The service with this settings key, or null.
const LookupProvider *find(const QString &id);

} // namespace LookupServices

#endif
