#include "core/formats/exportcolumns.h"

#include <QCoreApplication>
#include <QTranslator>

#include <iterator>

// The translations are built into the core, so the export's headers of either language are
// recognised whatever language the program runs in and wherever it runs.
static void initCaptionResource()
{
    Q_INIT_RESOURCE(importcaptions);
}

const char *const ExportColumns::BooksFile = "books.csv";
const char *const ExportColumns::DetailFiles[DetailTableCount] = {"authors.csv", "editions.csv",
                                                                  "loans.csv"};
const char *const ExportColumns::IdCaption = QT_TRANSLATE_NOOP("BookFields", "Id");
const char *const ExportColumns::BookIdCaption = QT_TRANSLATE_NOOP("BookFields", "Book id");
const char *const ExportColumns::AuthorsSeparator = "; ";

const ExportColumns::FormerHeader ExportColumns::FormerHeaders[] = {
    {"Publisher", "Wydawnictwo"},
    {"Interests", "Specjalność"},
};
const int ExportColumns::FormerHeaderCount = int(std::size(FormerHeaders));

namespace {

// The export's languages: English as corrected by its translation, and Polish.
const QVector<const QTranslator *> &languages()
{
    static const QVector<const QTranslator *> loaded = [] {
        initCaptionResource();
        QVector<const QTranslator *> translators;
        for (const char *name : {":/quillmere/quillmere_en.qm", ":/quillmere/quillmere_pl.qm"}) {
            auto *translator = new QTranslator; // kept for the program's life
            if (translator->load(QLatin1String(name)))
                translators << translator;
            else
                delete translator;
        }
        return translators;
    }();
    return loaded;
}

} // namespace

QStringList ExportColumns::headerWords(const char *caption)
{
    QStringList words{QString::fromUtf8(caption)};
    for (const QTranslator *translator : languages()) {
        const QString word = translator->translate("BookFields", caption);
        if (!word.isEmpty() && !words.contains(word))
            words << word;
    }
    for (const FormerHeader &former : FormerHeaders)
        if (qstrcmp(former.caption, caption) == 0)
            words << QString::fromUtf8(former.header);
    return words;
}
