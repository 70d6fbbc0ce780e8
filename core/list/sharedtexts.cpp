#include "core/list/sharedtexts.h"

QString SharedTexts::operator()(const QString &text)
{
    // A null text and an empty one compare equal; each stays what it was.
    if (text.isEmpty())
        return text;
    const auto known = m_texts.constFind(text);
    if (known != m_texts.cend())
        return *known;
    if (m_texts.size() < Limit)
        m_texts.insert(text);
    return text;
}
