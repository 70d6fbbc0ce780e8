#include "forms/catalogue/restoredialog.h"

#include "core/guard/backup.h"

#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>

RestoreDialog::RestoreDialog(const QString &folder, QWidget *parent)
    : QDialog(parent), m_folder(folder)
{
    ui.setupUi(this);
    ui.buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Restore"));
    fillList();
    fileChanged();
}

void RestoreDialog::fillList()
{
    const bool every = ui.checkBox_AllCatalogues->isChecked();
    const QVector<CatalogueBackup::Entry> all = CatalogueBackup::list(m_folder);
    QVector<CatalogueBackup::Entry> entries;
    bool others = false;
    for (const CatalogueBackup::Entry &entry : all) {
        others = others || !entry.ours;
        if (every || entry.ours)
            entries << entry;
    }
    // Only a folder other catalogues share offers them.
    ui.checkBox_AllCatalogues->setVisible(others);
    ui.label_Folder->setText(entries.isEmpty() ? tr("There are no backups in %1.").arg(m_folder)
                                               : tr("Backups in %1:").arg(m_folder));
    ui.treeWidget_Backups->clear();
    const QLocale locale;
    for (const CatalogueBackup::Entry &entry : entries) {
        auto *item = new QTreeWidgetItem(ui.treeWidget_Backups);
        item->setText(0, locale.toString(entry.made, QLocale::ShortFormat));
        item->setText(1, locale.formattedDataSize(entry.size));
        item->setText(2, entry.books < 0 ? tr("unreadable") : locale.toString(entry.books));
        item->setText(3, entry.automatic ? tr("automatically") : tr("by hand"));
        item->setText(4, entry.ours ? tr("this one")
                                    : entry.catalogue.isEmpty() ? tr("unknown")
                                                                : QDir::toNativeSeparators(entry.catalogue));
        item->setData(0, Qt::UserRole, entry.path);
        item->setToolTip(0, entry.path);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int column = 0; column < ui.treeWidget_Backups->columnCount(); ++column)
        ui.treeWidget_Backups->resizeColumnToContents(column);
    if (!entries.isEmpty())
        ui.treeWidget_Backups->setCurrentItem(ui.treeWidget_Backups->topLevelItem(0));
}

QString RestoreDialog::chosenFile() const
{
    return ui.lineEdit_File->text().trimmed();
}

void RestoreDialog::chooseFile()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Restore from a backup"), chosenFile(),
                                                      tr("Catalogues (*.db);;All files (*)"));
    if (!file.isEmpty())
        ui.lineEdit_File->setText(file);
}

void RestoreDialog::backupChosen()
{
    const QList<QTreeWidgetItem *> selected = ui.treeWidget_Backups->selectedItems();
    if (!selected.isEmpty())
        ui.lineEdit_File->setText(selected.first()->data(0, Qt::UserRole).toString());
}

void RestoreDialog::fileChanged()
{
    ui.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!chosenFile().isEmpty());
}
