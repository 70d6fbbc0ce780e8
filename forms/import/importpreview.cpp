#include "forms/import/importpreview.h"

#include "forms/import/importprogress.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>

namespace {

const CsvEncoding Encodings[] = {CsvEncoding::Utf8, CsvEncoding::Utf16LE, CsvEncoding::Utf16BE,
                                 CsvEncoding::Windows1250};
const char Delimiters[] = {',', ';', '\t'};

// What a column can go to, in the order the choice lists it. Choices the guess made that
// are not in this list (the export's id, Goodreads' second ISBN) are added to that column's
// list alone.
QVector<ImportColumn> commonChoices()
{
    QVector<ImportColumn> choices{ImportColumn::skip()};
    for (int f = 0; f < BookFieldCount; ++f)
        choices << ImportColumn::bookField(f);
    choices << ImportColumn{ImportColumn::Authors, -1}
            << ImportColumn{ImportColumn::FirstAuthor, -1}
            << ImportColumn{ImportColumn::MoreAuthors, -1};
    return choices;
}

QString choiceText(const ImportColumn &column)
{
    switch (column.kind) {
    case ImportColumn::Field:
        return bookFieldCaption(column.field);
    case ImportColumn::FieldIfEmpty:
        return ImportPreview::tr("%1, when the other column leaves it empty")
            .arg(bookFieldCaption(column.field));
    case ImportColumn::Authors:
        return ImportPreview::tr("Authors, separated by \";\"");
    case ImportColumn::FirstAuthor:
        return ImportPreview::tr("First author");
    case ImportColumn::MoreAuthors:
        return ImportPreview::tr("More authors, separated by commas");
    case ImportColumn::SourceId:
        return ImportPreview::tr("Id in the export (keeps detail rows with their book)");
    case ImportColumn::Skip:
        break;
    }
    return ImportPreview::tr("(skip)");
}

} // namespace

Q_DECLARE_METATYPE(ImportColumn)

ImportPreview::ImportPreview(const ImportSource &source, QWidget *parent)
    : QDialog(parent), m_source(source)
{
    ui.setupUi(this);
    ui.buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Import"));
    ui.label_File->setText(QDir::toNativeSeparators(m_source.path));
    for (int i = 0; i < 4; ++i)
        if (Encodings[i] == m_source.encoding)
            ui.comboBox_Encoding->setCurrentIndex(i);
    for (int i = 0; i < 3; ++i)
        if (QLatin1Char(Delimiters[i]) == m_source.delimiter)
            ui.comboBox_Delimiter->setCurrentIndex(i);
    ui.checkBox_Header->setChecked(m_source.firstRowHeader);
    // A workbook's cells need no encoding or delimiter.
    const bool workbook = m_source.sheet >= 0;
    for (QWidget *reading : {static_cast<QWidget *>(ui.comboBox_Encoding), static_cast<QWidget *>(ui.comboBox_Delimiter),
                             static_cast<QWidget *>(ui.label_3), static_cast<QWidget *>(ui.label_4)})
        reading->setEnabled(!workbook);
    ui.checkBox_Duplicates->setChecked(m_source.importDuplicates);
    readRows();
    fillTable();
    countRows();
}

ImportPreview::~ImportPreview() = default;

QComboBox *ImportPreview::columnChoice(int column) const
{
    return qobject_cast<QComboBox *>(ui.tableWidget_Preview->cellWidget(0, column));
}

// Another encoding or delimiter: the file is read again and its columns guessed anew.
void ImportPreview::ReadingChanged()
{
    m_source.encoding = Encodings[qMax(0, ui.comboBox_Encoding->currentIndex())];
    m_source.delimiter = QLatin1Char(Delimiters[qMax(0, ui.comboBox_Delimiter->currentIndex())]);
    readRows();
    const ImportMapping guessed = ImportFormats::recognise(m_records.value(0));
    m_source.mapping = guessed;
    fillTable();
    countRows();
}

void ImportPreview::HeaderToggled()
{
    m_source.firstRowHeader = ui.checkBox_Header->isChecked();
    fillTable();
    countRows();
}

void ImportPreview::MappingChanged()
{
    for (int column = 0; column < m_source.mapping.columns.size(); ++column)
        if (QComboBox *choice = columnChoice(column))
            m_source.mapping.columns[column] = choice->currentData().value<ImportColumn>();
    m_source.importDuplicates = ui.checkBox_Duplicates->isChecked();
    countRows();
}

void ImportPreview::readRows()
{
    QString error;
    if (!BookImport::preview(m_source, m_records, error))
        ui.label_Counts->setText(error);
}

void ImportPreview::fillTable()
{
    QTableWidget *table = ui.tableWidget_Preview;
    const QStringList first = m_records.value(0);
    const int columns = first.size();
    m_source.mapping.columns.resize(columns);
    ui.label_Format->setText(m_source.note.isEmpty()
                                 ? ImportFormats::name(m_source.mapping.format)
                                 : ImportFormats::name(m_source.mapping.format) + QLatin1String(". ") + m_source.note);

    table->clear();
    table->setColumnCount(columns);
    const int from = m_source.firstRowHeader ? 1 : 0;
    const int rows = qMax(0, m_records.size() - from);
    table->setRowCount(rows + 1);
    QStringList labels;
    for (int c = 0; c < columns; ++c)
        labels << (m_source.firstRowHeader ? first[c] : tr("Column %1").arg(c + 1));
    table->setHorizontalHeaderLabels(labels);
    QStringList rowLabels{QString()};
    for (int r = 0; r < rows; ++r)
        rowLabels << QString::number(r + from + 1);
    table->setVerticalHeaderLabels(rowLabels);

    const QVector<ImportColumn> common = commonChoices();
    for (int c = 0; c < columns; ++c) {
        auto *choice = new QComboBox(table);
        choice->setObjectName(QStringLiteral("comboBox_Column_%1").arg(c));
        QVector<ImportColumn> choices = common;
        const ImportColumn guessed = m_source.mapping.columns[c];
        if (!choices.contains(guessed))
            choices << guessed;
        for (const ImportColumn &option : choices)
            choice->addItem(choiceText(option), QVariant::fromValue(option));
        choice->setCurrentIndex(int(choices.indexOf(guessed)));
        connect(choice, SIGNAL(activated(int)), this, SLOT(MappingChanged()));
        table->setCellWidget(0, c, choice);
    }
    for (int r = 0; r < rows; ++r) {
        const QStringList &record = m_records[r + from];
        for (int c = 0; c < columns && c < record.size(); ++c) {
            // A long value shows its start; the import takes it whole.
            auto *item = new QTableWidgetItem(record[c].left(200));
            item->setToolTip(record[c].left(2000));
            table->setItem(r + 1, c, item);
        }
    }
    table->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c)
        table->setColumnWidth(c, qBound(80, table->columnWidth(c), 260));
}

void ImportPreview::countRows()
{
    QPushButton *importButton = ui.buttonBox->button(QDialogButtonBox::Ok);
    if (!m_source.mapping.mapsAnything()) {
        m_counted = ImportSummary();
        ui.label_Counts->setText(tr("Choose a field for at least one column."));
        importButton->setEnabled(false);
        return;
    }
    ImportProgress progress(this, tr("Counting the rows…"));
    m_counted = BookImport::count(m_source, progress.callback());
    if (m_counted.cancelled)
        ui.label_Counts->setText(tr("The rows were not counted."));
    else if (!m_counted.failure.isEmpty())
        ui.label_Counts->setText(m_counted.failure);
    else
        ui.label_Counts->setText(
            tr("The import will add %1 books and skip %2 duplicates and %3 rows "
               "with problems.")
                .arg(m_counted.imported)
                .arg(m_counted.duplicates.size())
                .arg(m_counted.problems.size()));
    importButton->setEnabled(m_counted.failure.isEmpty() && m_counted.imported > 0);
}
