#include "core/export/xlsxexport.h"

#include "core/model/bookfields.h"
#include "core/guard/cataloguefile.h"
#include "core/store/catalogue.h"
#include "core/export/csvexport.h"
#include "core/files/safefile.h"
#include "core/store/sideconnection.h"
#include "core/export/stderrcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <climits>

namespace {

constexpr int HeaderExtra = 3; // the bold text and the filter's button

int lineWidth(const QString &value)
{
    int end = value.indexOf(QLatin1Char('\n'));
    if (end < 0)
        end = value.size();
    return qMin(end, int(XlsxExport::MaxColumnWidth));
}

qint64 &sheetRowsSetting()
{
    static qint64 rows = XlsxExport::MaxSheetRows;
    return rows;
}

QString libraryError(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// Owns the workbook being written; close() writes it and reports whether it was written.
class Workbook
{
public:
    explicit Workbook(const QString &path)
    {
        lxw_workbook_options options = {};
        // Rows go to disk as they are written, so memory does not grow with the catalogue;
        // strings are then written inline in the sheets, which every spreadsheet reads.
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    }
    // A workbook given up is freed without writing anything.
    ~Workbook()
    {
        if (m_workbook)
            lxw_workbook_free(m_workbook);
    }
    lxw_workbook *get() const { return m_workbook; }
    // The library tells of a failed write on standard error as well ("[ERROR]...",
    // "[WARNING]..."): those lines stay out of the terminal, the caller says it in words.
    // `systemError` gets errno as the library left it.
    lxw_error close(int *systemError)
    {
        StderrCapture capture([](const QByteArray &line) {
            return line.startsWith("[ERROR]") || line.startsWith("[WARNING]");
        });
        errno = 0;
        const lxw_error error = workbook_close(m_workbook);
        *systemError = errno;
        capture.finish();
        m_workbook = nullptr;
        return error;
    }

private:
    lxw_workbook *m_workbook = nullptr;
};

// libxlsxwriter does not report a failed write of its temporary files (a full disk): the
// workbook is read back, and each sheet must decompress whole and hold every row written.
bool verify(const QString &path, const QVector<qint64> &rows, QString *error)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        *error = XlsxExport::tr("the workbook was not written whole (is the disk full?)");
        return false;
    }
    bool whole = true;
    const QByteArray rowEnd("</row>");
    for (int sheet = 0; sheet < rows.size() && whole; ++sheet) {
        const QByteArray part = "xl/worksheets/sheet" + QByteArray::number(sheet + 1) + ".xml";
        zip_file_t *file = zip_fopen(zip, part.constData(), 0);
        if (!file) {
            whole = false;
            break;
        }
        qint64 found = 0;
        QByteArray block;
        QByteArray buffer(256 * 1024, Qt::Uninitialized);
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0)
                whole = false;
            if (n <= 0)
                break;
            // The end of the last block goes with the next, so a tag split between them counts.
            block = block.right(rowEnd.size() - 1) + QByteArray::fromRawData(buffer.constData(), int(n));
            for (int at = block.indexOf(rowEnd); at >= 0; at = block.indexOf(rowEnd, at + 1))
                ++found;
        }
        zip_fclose(file);
        whole = whole && found == rows[sheet];
    }
    zip_discard(zip);
    if (!whole)
        *error = XlsxExport::tr("the workbook was not written whole (is the disk full?)");
    return whole;
}

// Why the workbook could not be written, in words: a full disk (of its folder or of the
// library's temporary files) whatever the library made of it.
QString writeFailure(const QString &folder, int systemError, const QString &otherwise)
{
    if (systemError == ENOSPC || systemError == EDQUOT || SafeFile::folderIsFull(folder) ||
        SafeFile::folderIsFull(QDir::tempPath()))
        return SafeFile::diskFull();
    return otherwise;
}

} // namespace

QString XlsxExport::sheetName(int file)
{
    if (file == 0)
        return tr("Books");
    return QCoreApplication::translate("BookFields", DetailSchemas[file - 1].name);
}

void XlsxExport::setSheetRows(qint64 rows)
{
    sheetRowsSetting() = rows > 1 ? qMin(rows, MaxSheetRows) : MaxSheetRows;
}

qint64 XlsxExport::sheetRows()
{
    return sheetRowsSetting();
}

QString XlsxExport::tooLarge(const qint64 (&rows)[CsvExport::FileCount])
{
    const qint64 below = sheetRows() - 1; // the header takes the first row
    for (int f = 0; f < CsvExport::FileCount; ++f)
        if (rows[f] > below)
            return tr("The catalogue does not fit in a workbook: the table %1 has %n rows, and a "
                      "sheet holds %2 below its header. Export it to CSV files, which have no such "
                      "limit.",
                      nullptr, int(qMin<qint64>(rows[f], INT_MAX)))
                .arg(sheetName(f))
                .arg(below);
    return QString();
}

bool XlsxExport::isWorkbookName(const QString &path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

QString XlsxExport::escaped(const QString &value)
{
    if (!value.contains(QLatin1String("_x")))
        return value;
    // Every underscore that starts an escape, overlapping ones included ("_x005F_x0041_").
    static const QRegularExpression escape(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    QString text = value;
    return text.replace(escape, QStringLiteral("_x005F_"));
}

QString XlsxExport::cut(const QString &value)
{
    if (value.size() <= MaxCellChars)
        return value;
    int length = MaxCellChars;
    if (value.at(length - 1).isHighSurrogate())
        --length;
    return value.left(length);
}

QString XlsxExport::Result::cutText(int listed) const
{
    if (cut.isEmpty())
        return QString();
    QStringList lines;
    lines << XlsxExport::tr("Values longer than a cell holds (%1 characters) were cut to that length:")
                 .arg(MaxCellChars);
    for (int i = 0; i < cut.size(); ++i) {
        if (listed >= 0 && i == listed) {
            lines << XlsxExport::tr("and %1 more").arg(cut.size() - i);
            break;
        }
        const CutValue &value = cut[i];
        lines << XlsxExport::tr("book %1, %2 (sheet %3, %4 characters)")
                     .arg(value.bookId)
                     .arg(value.column, sheetName(value.file))
                     .arg(value.length);
    }
    lines << XlsxExport::tr("The CSV export keeps them whole.");
    return lines.join(QLatin1Char('\n'));
}

XlsxExport::Result XlsxExport::exportCatalogue(const QString &file, const CsvExport::Progress &progress)
{
    Result result;
    if (!DatabaseFileExists()) {
        result.error = CsvExport::tr("There is no catalogue (%1) in %2.")
                           .arg(QLatin1String(CatalogueConnection::FileName), QDir::currentPath());
        return result;
    }
    const QFileInfo target(QDir::current().absoluteFilePath(file));
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder)) {
        result.error = CsvExport::tr("Cannot make the folder %1.").arg(folder);
        return result;
    }
    QString temporary;
    auto fail = [&](const QString &why) {
        if (!temporary.isEmpty())
            SafeFile::discard(temporary);
        result.error = CsvExport::tr("The export failed: %1").arg(why);
        result.cut.clear();
        return result;
    };
    SideConnection catalogue(
        QDir::current().absoluteFilePath(QLatin1String(CatalogueConnection::FileName)),
        SideConnection::ReadOnly);
    if (!catalogue.isOpen())
        return fail(catalogue.errorText().trimmed());
    // One read transaction over the four sheets: they show one state of the catalogue.
    if (!catalogue.database().transaction())
        return fail(catalogue.errorText().trimmed());
    QString error;
    // Counted first: a table no sheet holds is refused before a byte is written.
    qint64 counted[CsvExport::FileCount] = {};
    if (!CsvExport::countRows(catalogue.database(), counted, &error))
        return fail(error);
    const QString refusal = tooLarge(counted);
    if (!refusal.isEmpty()) {
        result.error = refusal;
        return result;
    }
    temporary = SafeFile::createTemporary(folder, SafeFile::temporaryPrefix(target.fileName()),
                                          CatalogueFile::mode(), &error);
    if (temporary.isEmpty())
        return fail(error);
    {
        Workbook workbook(temporary);
        if (!workbook.get())
            return fail(tr("the workbook could not be started"));
        lxw_format *bold = workbook_add_format(workbook.get());
        format_set_bold(bold);
        // Text typed into the sheet later stays text as well (an ISBN keeps its zeros).
        lxw_format *text = workbook_add_format(workbook.get());
        format_set_num_format(text, "@");
        QVector<qint64> rows; // per sheet, the header's included
        for (int f = 0; f < CsvExport::FileCount; ++f) {
            lxw_worksheet *sheet =
                workbook_add_worksheet(workbook.get(), sheetName(f).toUtf8().constData());
            if (!sheet)
                return fail(tr("the sheet %1 could not be added").arg(sheetName(f)));
            const QStringList header = CsvExport::header(f);
            QVector<int> widths(header.size());
            lxw_error written = LXW_NO_ERROR;
            for (int c = 0; c < header.size() && !written; ++c) {
                written = worksheet_write_string(sheet, 0, lxw_col_t(c),
                                                 escaped(header[c]).toUtf8().constData(), bold);
                widths[c] = lineWidth(header[c]) + HeaderExtra;
            }
            lxw_row_t row = 0;
            if (progress)
                progress(f, 0, counted[f]);
            const bool read = CsvExport::readRows(
                catalogue.database(), f,
                [&](const QStringList &fields) {
                    if (progress && row > 0 && row % CsvExport::ProgressEvery == 0)
                        progress(f, row, counted[f]);
                    // A guard only: the count, read in this transaction, already refused a larger table.
                    if (++row > sheetRows() - 1) {
                        error = tr("the catalogue has more rows than a sheet holds");
                        return false;
                    }
                    for (int c = 0; c < fields.size() && !written; ++c) {
                        const QString &value = fields[c];
                        if (value.isEmpty())
                            continue;
                        QString cell = cut(value);
                        if (cell.size() < value.size()) {
                            // A detail row names its book in its second column.
                            const qlonglong book = fields.value(f == 0 ? 0 : 1).toLongLong();
                            result.cut.append({f, book, header.value(c), int(value.size())});
                        }
                        QByteArray bytes = escaped(cell).toUtf8();
                        // Escapes add characters: cut further until the cell holds them.
                        while (lxw_utf8_strlen(bytes.constData()) > size_t(MaxCellChars)) {
                            cell = cut(cell.left(cell.size() - 6));
                            bytes = escaped(cell).toUtf8();
                        }
                        written = worksheet_write_string(sheet, row, lxw_col_t(c),
                                                         bytes.constData(), nullptr);
                        widths[c] = qMax(widths[c], lineWidth(value));
                    }
                    if (written) {
                        error = libraryError(written);
                        return false;
                    }
                    return true;
                },
                &error);
            if (!read || written)
                return fail(error.isEmpty() ? libraryError(written) : error);
            if (progress)
                progress(f, row, counted[f]);
            for (int c = 0; c < widths.size(); ++c)
                worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                                     qMin(widths[c] + 1, int(MaxColumnWidth)), text);
            rows << qint64(row) + 1;
            worksheet_freeze_panes(sheet, 1, 0);
            worksheet_autofilter(sheet, 0, 0, row, lxw_col_t(header.size() - 1));
            if (f == 0)
                worksheet_activate(sheet);
        }
        catalogue.database().rollback();
        int systemError = 0;
        const lxw_error closed = workbook.close(&systemError);
        if (closed)
            return fail(writeFailure(folder, systemError,
                                     systemError ? tr("the workbook could not be written: %1")
                                                       .arg(SafeFile::systemError(systemError))
                                                 : tr("the workbook could not be written")));
        if (!verify(temporary, rows, &error))
            return fail(writeFailure(folder, 0, error));
    }
    if (!SafeFile::sync(temporary, &error) || !SafeFile::replace(temporary, target.absoluteFilePath(), &error))
        return fail(error);
    result.ok = true;
    result.file = target.absoluteFilePath();
    return result;
}
