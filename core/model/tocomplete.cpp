#include "core/model/tocomplete.h"

#include <QString>

bool isToComplete(const QString &title, const QString &isbn)
{
    return title.trimmed().isEmpty() && !isbn.trimmed().isEmpty();
}
