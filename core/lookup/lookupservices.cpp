#include "core/lookup/lookupservices.h"

#include "core/lookup/bnprovider.h"
#include "core/lookup/googleprovider.h"
#include "core/lookup/openlibraryprovider.h"

const QList<const LookupProvider *> &LookupServices::all()
{
    static const BnProvider bn;
    static const OpenLibraryProvider openLibrary;
    static const GoogleProvider google;
    static const QList<const LookupProvider *> services{&bn, &openLibrary, &google};
    return services;
}

const LookupProvider *LookupServices::find(const QString &id)
{
    for (const LookupProvider *service : all())
        if (service->id() == id)
            return service;
    return nullptr;
}
