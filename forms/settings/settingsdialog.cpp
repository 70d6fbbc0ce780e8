#include "forms/settings/settingsdialog.h"

#include "core/settings/programsettings.h"
#include "forms/common/failurebox.h"
#include "forms/common/formlook.h"
#include "forms/common/formscroll.h"
#include "forms/common/startup.h"

#include <QGuiApplication>
#include <QLocale>
#include <QtMath>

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
    ui.lookupSettingsPage->load();
    connect(ui.comboBox_FormSize, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingsDialog::showFormSizeLimit);
    showFormSizeLimit();
}

// A size the screen has no room for is kept, and the dialog says the main window will scroll
// (Automatic takes no more than the screen holds, unless even 100 % is too large).
void SettingsDialog::showFormSizeLimit()
{
    const int chosen = ProgramSettings::formSizes().value(ui.comboBox_FormSize->currentIndex());
    const QSize available = FormLook::availableArea();
    const qreal factor = chosen > 0 ? chosen / 100.0 : FormLook::largestFactor(available);
    const QSize window(qCeil(FormLook::MainWindowWidth * factor), qCeil(FormLook::MainWindowHeight * factor));
    const bool scrolls = !FormScroll::fits(window, available);
    ui.label_FormSizeLimit->setVisible(scrolls);
    if (scrolls)
        ui.label_FormSizeLimit->setText(scrollsText());
}

QString SettingsDialog::scrollsText()
{
    return tr("Larger than the screen: the main window scrolls");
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
    ui.lookupSettingsPage->save();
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
