#ifndef QUILLMERE_BOOKFILTER_H
#define QUILLMERE_BOOKFILTER_H

#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QSqlDatabase;
class QThread;

// The quick filter of a books list: the books whose title, original title, author, ISBN
// or publisher contain a text, letter case ignored as the search ignores it (Polish
// letters too). An ISBN is compared without hyphens and spaces, on both sides.
namespace BookFilter {

// What a filter keeps besides its text: every book, or only the books to complete, those
// with an ISBN and no title (stored by ISBN alone, say), so they can be finished later.
enum class Rule { Any = 0, ToComplete = 1 };

// The matching ids, ascending; nothing when the statement failed or was interrupted (and
// `busy` true when another program held the catalogue). An empty text matches every book
// the rule keeps.
std::optional<std::vector<qint64>> matchingIds(const QSqlDatabase &db, const QString &text,
                                            bool *busy = nullptr, Rule rule = Rule::Any);

} // namespace BookFilter

// Runs the filter on a thread and a connection of its own, so typing never waits for it.
// A new text supersedes the one before: a statement still running for it is interrupted,
// and only the result of the latest text is reported.
class BookFilterRunner : public QObject
{
    Q_OBJECT

public:
    explicit BookFilterRunner(QObject *parent = nullptr);
    ~BookFilterRunner() override;

    // Starts filtering by `text` and `rule` (not an empty text with Rule::Any).
    void request(const QString &text, BookFilter::Rule rule = BookFilter::Rule::Any);
    // Drops any request still running: no result comes for it.
    void cancel();
    // True from a request until its result was reported.
    bool isBusy() const { return m_busy; }

signals:
    // The ids, ascending, of the books that match the latest text; `ok` false when the
    // catalogue could not be read (the ids are then empty), `busy` when that was because
    // another program held it.
    void found(const QString &text, const std::vector<qint64> &ids, bool ok, bool busy);

private:
    class Worker;
    QThread *m_thread;
    Worker *m_worker;
    std::shared_ptr<std::atomic<int>> m_latest;
    int m_generation = 0;
    bool m_busy = false;
};

Q_DECLARE_METATYPE(std::vector<qint64>)

#endif
