#include "core/settings/maker.h"

#ifndef QUILLMERE_MAKER_WWW
#error "QUILLMERE_MAKER_WWW must be defined by the build"
#endif
#ifndef QUILLMERE_COPYRIGHT
#error "QUILLMERE_COPYRIGHT must be defined by the build"
#endif
#ifndef QUILLMERE_VERSION
#error "QUILLMERE_VERSION must be defined by the build"
#endif

const char *Maker::webAddressSource()
{
    return QUILLMERE_MAKER_WWW;
}

const char *Maker::copyrightLineSource()
{
    return QUILLMERE_COPYRIGHT;
}

QString Maker::webAddress()
{
    return QString::fromUtf8(webAddressSource());
}

QString Maker::copyrightLine()
{
    return QString::fromUtf8(copyrightLineSource());
}

QString Maker::version()
{
    return QStringLiteral(QUILLMERE_VERSION);
}
