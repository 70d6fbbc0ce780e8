#include "core/stats/publicationyear.h"

#include <QString>

namespace PublicationYear {

int read(const QString &text)
{
    const int length = text.size();
    for (int at = 0; at < length;) {
        if (!text[at].isDigit() || text[at].digitValue() < 0) {
            ++at;
            continue;
        }
        int end = at;
        int value = 0;
        while (end < length && text[end].digitValue() >= 0 && text[end].isDigit()) {
            value = value * 10 + text[end].digitValue();
            if (value > 100000)
                value = 100000;
            ++end;
        }
        if (end - at == 4 && value >= 1000 && value <= 2999)
            return value;
        at = end;
    }
    return 0;
}

} // namespace PublicationYear
