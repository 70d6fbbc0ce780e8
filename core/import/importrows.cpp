#include "core/import/importrows.h"

#include <QCoreApplication>

namespace {

// The texts of this file, in context "BookImport" with the rest of the import's.
class Text
{
    Q_DECLARE_TR_FUNCTIONS(BookImport)
};

} // namespace

bool ImportRows::isBlank(const QStringList &fields)
{
    for (const QString &field : fields)
        if (!field.trimmed().isEmpty())
            return false;
    return true;
}

QString ImportRows::shapeProblem(const QStringList &fields, int columns)
{
    if (fields.size() > columns) {
        for (int i = columns; i < fields.size(); ++i)
            if (!fields[i].isEmpty())
                return Text::tr("too many fields (%1 where the header has %2)")
                    .arg(fields.size())
                    .arg(columns);
    } else if (fields.size() < columns) {
        return Text::tr("too few fields (%1 where the header has %2)")
            .arg(fields.size())
            .arg(columns);
    }
    return QString();
}
