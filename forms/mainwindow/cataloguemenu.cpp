// The Catalogue menu: backup, restore and spreadsheet export, and the automatic backup when
// the window closes. The work runs in core/ on connections of its own, in a thread while a
// progress dialog shows; the window holds no connection between actions, so a restore can
// replace the file under it and the window then reads the new one.
#include "forms/mainwindow/quillmere.h"

#include "core/guard/backup.h"
#include "core/settings/backupsettings.h"
#include "core/store/catalogue.h"
#include "core/export/csvexport.h"
#include "core/export/xlsxexport.h"
#include "core/guard/restore.h"
#include "forms/catalogue/exportdialog.h"
#include "forms/catalogue/noticebox.h"
#include "forms/catalogue/progress.h"
#include "forms/catalogue/restoredialog.h"
#include "forms/common/failurebox.h"
#include "forms/loans/loanswindow.h"

#include <QDir>
#include <QSettings>

namespace {

BackupSettings userBackupSettings()
{
    QSettings settings(BackupSettings::userSettingsFile(), QSettings::IniFormat);
    return BackupSettings::load(settings);
}

} // namespace

void Quillmere::ActionBackup()
{
    // The copy holds what the form shows: the edit goes into the catalogue first.
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        if (!leaveBook(RecordEditing::Way::Move, true).goOn)
            return;
    }
    const QString folder = userBackupSettings().folderPath();
    CatalogueBackup::Result result;
    runWithProgress(this, tr("Backing up the catalogue…"),
                    [&] { result = CatalogueBackup::backUp(folder, CatalogueBackup::Manual); });
    if (!result.ok) {
        FailureBox::show(this, tr("Backup failed"), result.error);
        return;
    }
    NoticeBox::show(this, tr("Backup"), tr("The catalogue was backed up to %1").arg(QDir::toNativeSeparators(result.path)));
}

void Quillmere::ActionRestore()
{
    // The edit goes into the catalogue first, so the copy kept of the one replaced holds it.
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        if (!leaveBook(RecordEditing::Way::Move, true).goOn)
            return;
    }
    const BackupSettings settings = userBackupSettings();
    RestoreDialog dialog(settings.folderPath(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString file = dialog.chosenFile();
    CatalogueRestore::Result result;
    runWithProgress(this, tr("Restoring the catalogue…"),
                    [&] { result = CatalogueRestore::restore(file, settings); });
    if (!result.ok) {
        FailureBox::show(this, tr("Restore failed"), result.error);
        return;
    }
    // A new file: nothing read from the old one holds.
    booksList.cache().invalidate();
    // The steps described the catalogue that is gone.
    const bool hadSteps = session.forget();
    updateUndoActions();
    ui.pushButton_NEW->setEnabled(true);
    ReadStartRec();
    FillBooksList();
    if (loansWindow)
        loansWindow->refresh();
    QString text = tr("The catalogue was restored from %1 (books: %2).")
                       .arg(QDir::toNativeSeparators(file))
                       .arg(result.books);
    if (hadSteps)
        text += QLatin1Char('\n') + tr("What Undo and Redo could take back belonged to the "
                                        "catalogue replaced: they start anew.");
    if (!result.previousCopy.isEmpty())
        text += QLatin1Char('\n') + tr("The catalogue it replaced was backed up to %1")
                                        .arg(QDir::toNativeSeparators(result.previousCopy));
    NoticeBox::show(this, tr("Restore"), text);
}

void Quillmere::ActionExport()
{
    ExportDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The files hold what the form shows: the edit goes into the catalogue first.
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        if (!leaveBook(RecordEditing::Way::Move, true).goOn)
            return;
    }
    const QString folder = dialog.folder();
    if (dialog.format() == ExportDialog::Workbook) {
        XlsxExport::Result result;
        runWithProgress(this, tr("Exporting the catalogue…"),
                        [&] { result = XlsxExport::exportCatalogue(folder); });
        if (!result.ok) {
            FailureBox::show(this, tr("Export failed"), result.error);
            return;
        }
        QString text = tr("The catalogue was exported to %1.").arg(QDir::toNativeSeparators(result.file));
        if (!result.cut.isEmpty())
            text += QLatin1String("\n\n") + result.cutText();
        NoticeBox::show(this, tr("Export"), text);
        return;
    }
    const QChar delimiter = dialog.delimiter();
    CsvExport::Result result;
    runWithProgress(this, tr("Exporting the catalogue…"),
                    [&] { result = CsvExport::exportCatalogue(folder, delimiter); });
    if (!result.ok) {
        FailureBox::show(this, tr("Export failed"), result.error);
        return;
    }
    NoticeBox::show(this, tr("Export"),
                    tr("The catalogue was exported to %1:\n%2")
                        .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(folder)),
                             QStringList{QLatin1String(CsvExport::FileNames[0]), QLatin1String(CsvExport::FileNames[1]),
                                         QLatin1String(CsvExport::FileNames[2]), QLatin1String(CsvExport::FileNames[3])}
                                 .join(QLatin1String(", "))));
}

// A large catalogue takes a while to copy: the progress shows it, and Skip (or a second
// termination request) closes without this backup, the earlier ones kept.
void Quillmere::backUpOnClosing()
{
    const BackupSettings settings = userBackupSettings();
    CatalogueBackup::Result result;
    result.ok = true;
    if (settings.automatic)
        runWithProgress(this, tr("Backing up the catalogue…"), tr("Skip"), [&](WorkProgress &progress) {
            result = CatalogueBackup::automatic(settings, [&progress](qint64 written, qint64 total) {
                return progress.report(written, total);
            });
        });
    if (!result.ok && !result.stopped)
        FailureBox::show(this, tr("Backup failed"), result.error);
}
