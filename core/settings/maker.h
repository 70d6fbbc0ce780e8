#ifndef QUILLMERE_MAKER_H
#define QUILLMERE_MAKER_H

#include <QString>

// The maker's details, fixed when the program is built (QUILLMERE_MAKER_WWW and
// QUILLMERE_COPYRIGHT); the About box and the printed report's title show them.
namespace Maker {

// UTF-8 source texts, for the translator.
const char *webAddressSource();
const char *copyrightLineSource();

QString webAddress();
QString copyrightLine();
// The program's version (project(... VERSION) of the build).
QString version();

} // namespace Maker

#endif
