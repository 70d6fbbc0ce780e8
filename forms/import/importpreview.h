#ifndef QUILLMERE_IMPORTPREVIEW_H
#define QUILLMERE_IMPORTPREVIEW_H

#include "core/import/bookimport.h"
#include "ui_importpreview.h"

#include <QDialog>

class QComboBox;

// Shows the first rows of a file before it is imported: the encoding and delimiter
// guessed (both changeable), whether the first row is a header, the field each column
// goes to (guessed, changeable, or skipped), and how many rows the import will add and
// skip as duplicates (counted with a progress dialog that can cancel, and counted again
// only for a change that can change the counts).
class ImportPreview : public QDialog
{
    Q_OBJECT

public:
    ImportPreview(const ImportSource &source, QWidget *parent = nullptr);
    ~ImportPreview() override;

    // The file as the dialog now reads it.
    const ImportSource &source() const { return m_source; }
    // The counts shown, as the import would find them.
    const ImportSummary &counted() const { return m_counted; }
    // The choice of field for column `column` (in the first row of the table).
    QComboBox *columnChoice(int column) const;

public slots:
    void ReadingChanged();
    void HeaderToggled();
    void MappingChanged();

private:
    void readRows();
    void fillTable();
    void countRows();

    Ui::ImportPreview ui;
    ImportSource m_source;
    QVector<QStringList> m_records;
    ImportSummary m_counted;
    // What the counts shown were made for (empty: nothing counted).
    QString m_countedKey;
};

#endif
