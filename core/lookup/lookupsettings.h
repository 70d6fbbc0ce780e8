#ifndef QUILLMERE_LOOKUPSETTINGS_H
#define QUILLMERE_LOOKUPSETTINGS_H

#include <QStringList>

class QSettings;

// Online lookup, kept under "lookup/" in the user's settings file: off until the user turns
// it on, and the services (by their settings key) in the user's order, each ticked or not.
struct LookupSettings
{
    bool enabled = false;
    QStringList order;    // every known service once, in the user's order
    QStringList unticked; // services left out of the lookup

    LookupSettings(); // off, every service ticked, in the offered order

    static LookupSettings load(QSettings &settings);
    void save(QSettings &settings) const;
    // From and to the user's settings file; save() is false when it cannot be written.
    static LookupSettings load();
    bool save() const;

    // The services that receive an ISBN, in order: none while lookup is off.
    QStringList chosen() const;
};

#endif
