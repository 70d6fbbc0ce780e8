#include "forms/import/importpreview.h"

#include "forms/import/importprogress.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>

#include <climits>

namespace {

const CsvEncoding Encodings[] = {CsvEncoding::Utf8, CsvEncoding::Utf16LE, CsvEncoding::Utf16BE,
                                 CsvEncoding::Windows1250};
// The delimiters the choice names; its last entry takes any other character.
const char Delimiters[] = {',', ';', '\t', '|'};
constexpr int OtherDelimiter = int(sizeof(Delimiters));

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

// What the counts depend on: how the file is read, which rows are taken, and the columns
// that make a book's duplicate key (title, ISBN, authors, the export's id). A choice of
// another field for any other column changes no count, so it is not counted again.
QString countKey(const ImportSource &source)
{
    QStringList parts{source.path,
                      CsvEncodings::name(source.encoding),
                      QString(source.delimiter),
                      QString::number(source.firstRowHeader),
                      QString::number(source.importDuplicates),
                      QString::number(int(source.mapping.format)),
                      QString::number(source.mapping.mapsAnything()),
                      QString::number(source.mapping.columns.size())};
    for (int c = 0; c < source.mapping.columns.size(); ++c) {
        const ImportColumn &column = source.mapping.columns[c];
        const bool keyField = (column.kind == ImportColumn::Field ||
                               column.kind == ImportColumn::FieldIfEmpty) &&
                              (column.field == TitleField || column.field == IsbnField);
        const bool keyColumn = column.kind == ImportColumn::Authors ||
                               column.kind == ImportColumn::FirstAuthor ||
                               column.kind == ImportColumn::SourceId;
        if (keyField || keyColumn)
            parts << QStringLiteral("%1:%2:%3").arg(c).arg(int(column.kind)).arg(column.field);
    }
    return parts.join(QLatin1Char('\n'));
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
    ui.comboBox_Delimiter->setCurrentIndex(OtherDelimiter);
    for (int i = 0; i < OtherDelimiter; ++i)
        if (QLatin1Char(Delimiters[i]) == m_source.delimiter)
            ui.comboBox_Delimiter->setCurrentIndex(i);
    if (ui.comboBox_Delimiter->currentIndex() == OtherDelimiter) {
        ui.lineEdit_Delimiter->setText(m_source.delimiter);
        ui.lineEdit_Delimiter->setEnabled(true);
    }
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
    const int delimiter = qMax(0, ui.comboBox_Delimiter->currentIndex());
    const bool other = delimiter == OtherDelimiter;
    ui.lineEdit_Delimiter->setEnabled(other);
    if (!other) {
        m_source.delimiter = QLatin1Char(Delimiters[delimiter]);
    } else {
        // A quote or a line break cannot separate fields; until a character is typed the
        // file is read as before.
        const QString typed = ui.lineEdit_Delimiter->text();
        if (typed.isEmpty() || typed == QLatin1String("\"") || typed == QLatin1String("\n") ||
            typed == QLatin1String("\r")) {
            ui.lineEdit_Delimiter->setFocus();
            return;
        }
        m_source.delimiter = typed.at(0);
    }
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
    // A long value shows its start, but the choice of field shows whole.
    for (int c = 0; c < columns; ++c)
        table->setColumnWidth(c, qMax(qBound(80, table->columnWidth(c), 260),
                                      columnChoice(c)->sizeHint().width()));
}

void ImportPreview::countRows()
{
    QPushButton *importButton = ui.buttonBox->button(QDialogButtonBox::Ok);
    if (!m_source.mapping.mapsAnything()) {
        m_counted = ImportSummary();
        m_countedKey.clear();
        ui.label_Counts->setText(tr("Choose a field for at least one column."));
        importButton->setEnabled(false);
        return;
    }
    // The same rows and keys as last time: the counts shown stand.
    const QString key = countKey(m_source);
    if (key == m_countedKey)
        return;
    ImportProgress progress(this, tr("Counting the rows…"));
    m_counted = BookImport::count(m_source, progress.callback());
    m_countedKey = m_counted.cancelled ? QString() : key;
    if (m_counted.cancelled)
        ui.label_Counts->setText(tr("The rows were not counted."));
    else if (!m_counted.failure.isEmpty())
        ui.label_Counts->setText(m_counted.failure);
    else
        ui.label_Counts->setText(
            tr("The import will add %1 and skip %2 and %3.")
                .arg(tr("%n books", nullptr, int(qMin<qint64>(m_counted.imported, INT_MAX))),
                     tr("%n duplicates", nullptr, int(qMin<qint64>(m_counted.duplicateCount, INT_MAX))),
                     tr("%n rows with problems", nullptr, int(qMin<qint64>(m_counted.problemCount, INT_MAX)))));
    importButton->setEnabled(m_counted.failure.isEmpty() && m_counted.imported > 0);
}
