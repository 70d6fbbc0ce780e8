#include "core/model/tocomplete.h"

#include "core/model/bookfields.h"

namespace {

// %1 the title column, %2 the ISBN column.
const char *const ConditionSql = "trim(coalesce(%1, '')) = '' AND trim(coalesce(%2, '')) <> ''";

} // namespace

QString ToComplete::sqlCondition()
{
    return QString::fromLatin1(ConditionSql)
        .arg(QLatin1String(BookFields[TitleField].column), QLatin1String(BookFields[IsbnField].column));
}
