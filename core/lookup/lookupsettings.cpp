#include "core/lookup/lookupsettings.h"

#include "core/lookup/lookupprovider.h"
#include "core/lookup/lookupservices.h"
#include "core/settings/backupsettings.h"

#include <QSettings>

namespace {
const char *const EnabledKey = "lookup/enabled";
const char *const OrderKey = "lookup/order";
const char *const UntickedKey = "lookup/unticked";

QStringList knownIds()
{
    QStringList ids;
    for (const LookupProvider *service : LookupServices::all())
        ids << service->id();
    return ids;
}
} // namespace

LookupSettings::LookupSettings() : order(knownIds())
{
}

LookupSettings LookupSettings::load(QSettings &settings)
{
    LookupSettings loaded;
    loaded.enabled = settings.value(QLatin1String(EnabledKey), false).toBool();
    // Names a newer or older program kept are dropped; services it did not know come last.
    const QStringList known = knownIds();
    QStringList order;
    for (const QString &id : settings.value(QLatin1String(OrderKey)).toStringList())
        if (known.contains(id) && !order.contains(id))
            order << id;
    for (const QString &id : known)
        if (!order.contains(id))
            order << id;
    loaded.order = order;
    loaded.unticked.clear();
    for (const QString &id : settings.value(QLatin1String(UntickedKey)).toStringList())
        if (known.contains(id) && !loaded.unticked.contains(id))
            loaded.unticked << id;
    return loaded;
}

void LookupSettings::save(QSettings &settings) const
{
    settings.setValue(QLatin1String(EnabledKey), enabled);
    settings.setValue(QLatin1String(OrderKey), order);
    settings.setValue(QLatin1String(UntickedKey), unticked);
}

LookupSettings LookupSettings::load()
{
    QSettings file(BackupSettings::userSettingsFile(), QSettings::IniFormat);
    return load(file);
}

bool LookupSettings::save() const
{
    QSettings file(BackupSettings::userSettingsFile(), QSettings::IniFormat);
    save(file);
    file.sync();
    return file.status() == QSettings::NoError;
}

QStringList LookupSettings::chosen() const
{
    QStringList ids;
    if (!enabled)
        return ids;
    for (const QString &id : order)
        if (!unticked.contains(id))
            ids << id;
    return ids;
}
