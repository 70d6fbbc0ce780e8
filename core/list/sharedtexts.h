#ifndef QUILLMERE_SHAREDTEXTS_H
#define QUILLMERE_SHAREDTEXTS_H

#include <QSet>
#include <QString>

// Hands out one shared copy of each text seen before, so a column whose texts repeat (a
// genre, a year) holds each of them once rather than once per row. It keeps at most a few
// thousand texts; past that a text is passed on as it is.
class SharedTexts
{
public:
    QString operator()(const QString &text);

private:
    static constexpr int Limit = 4096;
    QSet<QString> m_texts;
};

#endif
