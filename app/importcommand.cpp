#include "app/importcommand.h"

#include "core/import/bookimport.h"
#include "core/store/catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The texts of this file, in context "ImportCommand".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(ImportCommand)
};

// Works in the catalogue's folder for its lifetime, as the window works in its own.
class InFolder
{
public:
    explicit InFolder(const QString &folder) : m_previous(QDir::currentPath())
    {
        m_entered = folder.isEmpty() || QDir::setCurrent(folder);
    }
    ~InFolder() { QDir::setCurrent(m_previous); }
    bool entered() const { return m_entered; }

private:
    QString m_previous;
    bool m_entered = false;
};

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

int ImportCommand::run(const QString &file, const QString &catalogueDir, QTextStream &out,
                       QTextStream &err, QChar delimiter, const BookImport::Progress &progress)
{
    // The file is named from where the command was given, not from the catalogue's folder.
    const QString path = QFileInfo(file).absoluteFilePath();
    ImportSource source;
    QString error;
    if (!BookImport::inspect(path, source, error, delimiter)) {
        err << oneLine(error) << Qt::endl;
        return Unreadable;
    }
    if (!source.mapping.mapsAnything()) {
        err << Text::tr(
                   "No column of %1 is recognised: give its columns the field captions as headers, "
                   "or import it in the window and choose the fields there.")
                   .arg(QDir::toNativeSeparators(source.path))
            << Qt::endl;
        return Unrecognised;
    }
    InFolder folder(catalogueDir);
    if (!folder.entered()) {
        err << Text::tr("Cannot open the catalogue folder %1.")
                   .arg(QDir::toNativeSeparators(catalogueDir))
            << Qt::endl;
        return Failed;
    }
    if (!DatabaseFileExists()) {
        const QVector<CatalogueFailure> failures = CreateDatabase();
        if (!failures.isEmpty()) {
            err << Text::tr("The catalogue could not be created: %1").arg(failures.first().text)
                << Qt::endl;
            return Failed;
        }
    }
    const ImportSummary summary = BookImport::run(source, progress);
    if (!summary.succeeded()) {
        err << oneLine(summary.text()) << Qt::endl;
        return summary.fileUnreadable ? Unreadable : Failed;
    }
    out << summary.text(-1) << Qt::endl;
    return summary.leftSomethingOut() ? PartlyImported : Imported;
}
