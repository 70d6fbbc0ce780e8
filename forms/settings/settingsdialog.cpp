#include "forms/settings/settingsdialog.h"

#include "core/programsettings.h"
#include "forms/common/failurebox.h"
#include "forms/common/formlook.h"
#include "forms/common/startup.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

// The combo boxes list their choices in the order ProgramSettings gives them.
SettingsDialog::SettingsDialog(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    const ProgramSettings settings;
    ui.comboBox_FormSize->setCurrentIndex(
        qMax(0, ProgramSettings::formSizes().indexOf(settings.formSize())));
    ui.comboBox_Language->setCurrentIndex(
        qMax(0, ProgramSettings::languages().indexOf(settings.language())));
    ui.spinBox_LoanPeriod->setValue(settings.loanPeriod());
    ui.backupSettingsPage->load();
    connect(ui.comboBox_FormSize, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingsDialog::showFormSizeLimit);
    showFormSizeLimit();
}

// A size the screen has no room for is not silently replaced by a smaller one: the dialog
// says which size the forms get.
void SettingsDialog::showFormSizeLimit()
{
    const int chosen = ProgramSettings::formSizes().value(ui.comboBox_FormSize->currentIndex());
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal cap = screen ? FormLook::largestFactor(screen->availableGeometry().size()) : 2.0;
    const qreal percent = cap * 100;
    const bool limited = chosen > 0 && chosen > percent;
    ui.label_FormSizeLimit->setVisible(limited);
    if (limited)
        ui.label_FormSizeLimit->setText(limitText(percent));
}

QString SettingsDialog::limitText(qreal percent)
{
    const bool whole = qFuzzyCompare(percent, qreal(qRound(percent)));
    return tr("Limited to the screen: %1 %").arg(QLocale().toString(percent, 'f', whole ? 0 : 1));
}

SettingsDialog::~SettingsDialog() = default;

SettingsDialog *SettingsDialog::openOver(QWidget *parent)
{
    auto *dialog = new SettingsDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void SettingsDialog::accept()
{
    ProgramSettings settings;
    settings.setFormSize(ProgramSettings::formSizes().value(ui.comboBox_FormSize->currentIndex()));
    settings.setLanguage(ProgramSettings::languages().value(ui.comboBox_Language->currentIndex()));
    settings.setLoanPeriod(ui.spinBox_LoanPeriod->value());
    const bool saved = settings.save();
    ui.backupSettingsPage->save();
    QWidget *parent = parentWidget();
    QDialog::accept();
    // Applied even when they could not be kept, so the choice holds until the program ends.
    Startup::applySettings(settings);
    if (!saved)
        FailureBox::show(parent, QStringLiteral("Fail settings save"), settings.fileName());
}

void SettingsDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        showFormSizeLimit();
    }
    QDialog::changeEvent(event);
}
