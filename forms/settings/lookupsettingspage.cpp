#include "forms/settings/lookupsettingspage.h"

#include "core/lookup/lookupprovider.h"
#include "core/lookup/lookupservices.h"

#include <QEvent>

namespace {
constexpr int IdRole = Qt::UserRole;
}

LookupSettingsPage::LookupSettingsPage(QWidget *parent) : QWidget(parent)
{
    ui.setupUi(this);
    setSettings(LookupSettings());
    connect(ui.checkBox_LookupOn, &QCheckBox::toggled, this, &LookupSettingsPage::showState);
    connect(ui.listWidget_LookupServices, &QListWidget::itemChanged, this, &LookupSettingsPage::showState);
    connect(ui.listWidget_LookupServices, &QListWidget::currentRowChanged, this, &LookupSettingsPage::showState);
    connect(ui.pushButton_ServiceUp, &QPushButton::clicked, this, [this] { move(-1); });
    connect(ui.pushButton_ServiceDown, &QPushButton::clicked, this, [this] { move(1); });
}

void LookupSettingsPage::setSettings(const LookupSettings &settings)
{
    QListWidget *list = ui.listWidget_LookupServices;
    const QSignalBlocker blocker(list);
    list->clear();
    for (const QString &id : settings.order) {
        const LookupProvider *service = LookupServices::find(id);
        if (!service)
            continue;
        auto *item = new QListWidgetItem(service->name(), list);
        item->setData(IdRole, id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(settings.unticked.contains(id) ? Qt::Unchecked : Qt::Checked);
    }
    list->setCurrentRow(0);
    // Room for every service and no more.
    const int rows = list->count() * list->sizeHintForRow(0) + 2 * list->frameWidth();
    list->setFixedHeight(qMax(rows, list->fontMetrics().height() * 3));
    ui.checkBox_LookupOn->setChecked(settings.enabled);
    showState();
}

LookupSettings LookupSettingsPage::settings() const
{
    LookupSettings settings;
    settings.enabled = ui.checkBox_LookupOn->isChecked();
    settings.order.clear();
    const QListWidget *list = ui.listWidget_LookupServices;
    for (int row = 0; row < list->count(); ++row) {
        const QString id = list->item(row)->data(IdRole).toString();
        settings.order << id;
        if (list->item(row)->checkState() != Qt::Checked)
            settings.unticked << id;
    }
    return settings;
}

void LookupSettingsPage::load()
{
    setSettings(LookupSettings::load());
}

bool LookupSettingsPage::save() const
{
    return settings().save();
}

QString LookupSettingsPage::privacyText(const LookupSettings &settings)
{
    if (!settings.enabled)
        return tr("Online lookup is off: nothing is sent anywhere.");
    QStringList names;
    for (const QString &id : settings.chosen())
        if (const LookupProvider *service = LookupServices::find(id))
            names << service->name();
    if (names.isEmpty())
        return tr("No service is ticked: nothing is sent.");
    return tr("When you look a book up, its ISBN is sent to %1, in this order, until one of them knows "
              "the book. Nothing else is sent: no other field, nothing of your catalogue, nothing about you.")
        .arg(names.join(QLatin1String(", ")));
}

void LookupSettingsPage::move(int by)
{
    QListWidget *list = ui.listWidget_LookupServices;
    const int row = list->currentRow();
    const int target = row + by;
    if (row < 0 || target < 0 || target >= list->count())
        return;
    QListWidgetItem *item = list->takeItem(row);
    list->insertItem(target, item);
    list->setCurrentRow(target);
    showState();
}

void LookupSettingsPage::showState()
{
    const bool on = ui.checkBox_LookupOn->isChecked();
    QListWidget *list = ui.listWidget_LookupServices;
    list->setEnabled(on);
    const int row = list->currentRow();
    ui.pushButton_ServiceUp->setEnabled(on && row > 0);
    ui.pushButton_ServiceDown->setEnabled(on && row >= 0 && row < list->count() - 1);
    ui.label_LookupPrivacy->setText(privacyText(settings()));
}

void LookupSettingsPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        showState();
    }
    QWidget::changeEvent(event);
}
