#include "forms/common/failurebox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

const char *const Context = "FailureBox";

// Each source title once; the translations word it as a title (comment "title") and say
// what may have gone wrong and what to try (comment "explanation"). The source texts of
// the two are the same, so the source alone shows the box as it always was.
const char *const Titles[][2] = {
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read rec", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read rec qmrmain qry ", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read rec qmra qry ", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read rec qmrp qry ", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read rec qmrb qry ", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read start rec", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail REC qmrmain SAVE", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail Add new rec", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail new rec qmra", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail new rec qmrp", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail new rec qmrb", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail qmra update", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail qmrp update", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail qmrb update", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail Search index", "title"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail settings save", "title"),
};

const char *const Explanations[][2] = {
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read rec", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read rec qmrmain qry ", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read rec qmra qry ", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read rec qmrp qry ", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read rec qmrb qry ", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "FAIL read start rec", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail REC qmrmain SAVE", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail Add new rec", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail new rec qmra", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail new rec qmrp", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail new rec qmrb", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail qmra update", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail qmrp update", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail qmrb update", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail Search index", "explanation"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail settings save", "explanation"),
};

// The fixed texts some boxes carry instead of the database's; any other text is the
// database's own and is shown as it is.
const char *const Details[][2] = {
    QT_TRANSLATE_NOOP3("FailureBox", "Fail conn not established", "detail"),
    QT_TRANSLATE_NOOP3("FailureBox", "DB OPEN FAILED", "detail"),
    QT_TRANSLATE_NOOP3("FailureBox", "Fail cant open db", "detail"),
    QT_TRANSLATE_NOOP3("FailureBox", "Cant open db", "detail"),
    QT_TRANSLATE_NOOP3("FailureBox", "query to qmrmain failed", "detail"),
    QT_TRANSLATE_NOOP3("FailureBox", "query to qmra failed", "detail"),
    QT_TRANSLATE_NOOP3("FailureBox", "query to qmrp failed", "detail"),
    QT_TRANSLATE_NOOP3("FailureBox", "query to qmrb failed", "detail"),
};

template <std::size_t N>
const char *find(const char *const (&table)[N][2], const QString &source)
{
    for (const auto &entry : table)
        if (source == QLatin1String(entry[0]))
            return entry[0];
    return nullptr;
}

FailureBox::Handler &currentHandler()
{
    static FailureBox::Handler handler;
    return handler;
}

} // namespace

FailureBox::Readable FailureBox::readable(const QString &title, const QString &text)
{
    // The search's titles end with the number of the field searched.
    static const QRegularExpression searchTitle(QStringLiteral("^Fail Search index \\d+$"));
    const QString key = searchTitle.match(title).hasMatch() ? QStringLiteral("Fail Search index")
                                                            : title;
    const char *known = find(Titles, key);
    if (!known)
        return {title, text};
    const QString readableTitle = QCoreApplication::translate(Context, known, "title");
    const QString explanation = QCoreApplication::translate(Context, known, "explanation");
    // Untranslated, the box stays as it always was.
    if (readableTitle == QLatin1String(known))
        return {title, text};
    const char *detail = find(Details, text);
    const QString shownDetail =
        detail ? QCoreApplication::translate(Context, detail, "detail") : text;
    return {readableTitle, explanation + QLatin1String("\n\n") + shownDetail};
}

void FailureBox::show(QWidget *parent, const QString &title, const QString &text)
{
    if (currentHandler()) {
        currentHandler()(parent, title, text);
        return;
    }
    const Readable shown = readable(title, text);
    // Not QMessageBox::information(): given no default button, it makes OK the default.
    // Something went wrong: the warning icon, not the information one.
    QMessageBox box(QMessageBox::Warning, shown.title, shown.text, QMessageBox::Ok, parent);
    box.exec();
}

void FailureBox::setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

FailureBox::Handler FailureBox::handler()
{
    return currentHandler();
}
