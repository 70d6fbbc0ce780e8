#include "core/settings/programsettings.h"

#include "core/settings/backupsettings.h"

namespace {

const char *const FormSizeKey = "forms/size";
const char *const LanguageKey = "language";
const char *const LoanPeriodKey = "loans/period";
const char *const ListSortColumnKey = "list/sortColumn";
const char *const ListSortOrderKey = "list/sortOrder";
const char *const ScanDuplicateKey = "scan/duplicate";
const char *const DescendingValue = "descending";
constexpr int ListColumns = 4;
const char *const AutomaticValue = "automatic";
const char *const SystemValue = "system";

} // namespace

QList<int> ProgramSettings::formSizes()
{
    return {AutomaticFormSize, 100, 125, 150, 175, 200};
}

QStringList ProgramSettings::languages()
{
    return {QString(), QStringLiteral("en"), QStringLiteral("pl")};
}

// The file is named anew each time, as the backup settings' is: QSettings' own user scope
// would fix the configuration folder for the whole process at its first use.
ProgramSettings::ProgramSettings() : m_settings(BackupSettings::userSettingsFile(), QSettings::IniFormat)
{
}

// An unknown or damaged value reads as the default.
int ProgramSettings::formSize() const
{
    const QString value = m_settings.value(QLatin1String(FormSizeKey)).toString();
    bool ok = false;
    const int percent = value.toInt(&ok);
    return ok && formSizes().contains(percent) ? percent : AutomaticFormSize;
}

void ProgramSettings::setFormSize(int percent)
{
    if (!formSizes().contains(percent))
        percent = AutomaticFormSize;
    m_settings.setValue(QLatin1String(FormSizeKey), percent == AutomaticFormSize
                                                        ? QString::fromLatin1(AutomaticValue)
                                                        : QString::number(percent));
}

QString ProgramSettings::language() const
{
    const QString value = m_settings.value(QLatin1String(LanguageKey)).toString();
    return languages().contains(value) ? value : QString();
}

void ProgramSettings::setLanguage(const QString &code)
{
    m_settings.setValue(QLatin1String(LanguageKey),
                        languages().contains(code) && !code.isEmpty() ? code
                                                                      : QString::fromLatin1(SystemValue));
}

int ProgramSettings::loanPeriod() const
{
    bool ok = false;
    const int days = m_settings.value(QLatin1String(LoanPeriodKey)).toString().toInt(&ok);
    return ok && days >= 0 && days <= MaximumLoanPeriod ? days : DefaultLoanPeriod;
}

void ProgramSettings::setLoanPeriod(int days)
{
    m_settings.setValue(QLatin1String(LoanPeriodKey),
                        QString::number(qBound(0, days, MaximumLoanPeriod)));
}

int ProgramSettings::scanDuplicateChoice() const
{
    bool ok = false;
    const int choice = m_settings.value(QLatin1String(ScanDuplicateKey)).toString().toInt(&ok);
    return ok && choice >= 0 && choice <= 2 ? choice : 2;
}

void ProgramSettings::setScanDuplicateChoice(int choice)
{
    m_settings.setValue(QLatin1String(ScanDuplicateKey), QString::number(choice));
}

int ProgramSettings::listSortColumn() const
{
    bool ok = false;
    const int column = m_settings.value(QLatin1String(ListSortColumnKey)).toString().toInt(&ok);
    return ok && column >= 0 && column < ListColumns ? column : 0;
}

bool ProgramSettings::listSortDescending() const
{
    return m_settings.value(QLatin1String(ListSortOrderKey)).toString() == QLatin1String(DescendingValue);
}

void ProgramSettings::setListSort(int column, bool descending)
{
    m_settings.setValue(QLatin1String(ListSortColumnKey), QString::number(column));
    m_settings.setValue(QLatin1String(ListSortOrderKey),
                        descending ? QLatin1String(DescendingValue) : QLatin1String("ascending"));
}

bool ProgramSettings::save()
{
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}
