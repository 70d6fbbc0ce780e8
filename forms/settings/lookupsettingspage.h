#ifndef QUILLMERE_LOOKUPSETTINGSPAGE_H
#define QUILLMERE_LOOKUPSETTINGSPAGE_H

#include "core/lookup/lookupsettings.h"
#include "ui_lookupsettingspage.h"

#include <QWidget>

// The Online lookup section of the settings: on or off, the services in the order they are
// asked, each ticked or not, and a sentence saying who receives what.
class LookupSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit LookupSettingsPage(QWidget *parent = nullptr);

    void setSettings(const LookupSettings &settings);
    LookupSettings settings() const;

    // From and to the user's settings file; save() is false when it cannot be written.
    void load();
    bool save() const;

    // What the section says is sent, for these settings.
    static QString privacyText(const LookupSettings &settings);

protected:
    void changeEvent(QEvent *event) override;

private:
    void move(int by);
    void showState();

    Ui::LookupSettingsPage ui;
};

#endif
