#ifndef QUILLMERE_TESTSUPPORT_H
#define QUILLMERE_TESTSUPPORT_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVariant>

#include <functional>

class QWidget;

// A fresh, empty working directory for one test (the catalogue lives in the working
// directory), and a fresh settings folder apart from it (XDG_CONFIG_HOME), so no test reads
// or writes the user's settings; the previous ones are restored when it goes.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString configPath() const { return m_config.path(); }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_config;
    QString m_previous;
    bool m_hadConfig;
    QByteArray m_previousConfig;
};

// Records every failure box instead of showing it.
struct RecordedBox
{
    QWidget *parent;
    QString title;
    QString text;
};

// Recorders nest: each one restores the handler that was in place before it.
class BoxRecorder
{
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;
    QList<RecordedBox> boxes;
    QStringList titles() const;
    void clear() { boxes.clear(); }

private:
    std::function<void(QWidget *, const QString &, const QString &)> m_previous;
};

// Records every question instead of asking it, and answers each with the next of
// `answers` (the first answer when none is left).
struct RecordedQuestion
{
    QWidget *parent;
    QString title;
    QString text;
    QStringList answers;
};

class QuestionRecorder
{
public:
    QuestionRecorder();
    ~QuestionRecorder();
    QuestionRecorder(const QuestionRecorder &) = delete;
    QuestionRecorder &operator=(const QuestionRecorder &) = delete;
    QList<RecordedQuestion> questions;
    QList<int> answers;
    QStringList titles() const;

private:
    std::function<int(QWidget *, const QString &, const QString &, const QStringList &)> m_previous;
};

// Marks every text of one context, so a test sees which texts pass through the translator
// in that context.
class MarkingTranslator : public QTranslator
{
public:
    MarkingTranslator(const char *context, const QString &mark) : m_context(context), m_mark(mark)
    {
    }
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char * = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(context, m_context) != 0)
            return QString();
        return m_mark + QString::fromUtf8(sourceText);
    }

private:
    const char *m_context;
    QString m_mark;
};

// The names behind each detail table, by selector: 0 authors, 1 editions, 2 borrows.
struct DetailTableNames
{
    const char *table;
    const char *widget;
    const char *newButton;
    const char *saveButton;
    const char *deleteButton;
    QStringList textColumns;
};
extern const DetailTableNames DetailTables[3];

// Another program at the catalogue of the working directory (tests/catalogue_child): a
// process of its own, since the locks on a file belong to a process.
class OtherProgram
{
public:
    // Starts it with these arguments (see catalogue_child.cpp).
    explicit OtherProgram(const QStringList &arguments);
    // Waits for it to end.
    ~OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // Waits until it prints the line; false when it ended (or took 20 s) first.
    bool waitFor(const QString &line);
    // What it printed on standard error so far.
    QString errors();

private:
    class QProcess *m_process;
};

// Writes and reads qmrmain.db in the working directory through a connection of its own,
// independent of the program's.
namespace Fixture {

// The 18 book columns in form order.
QStringList bookColumns();

// Creates the four tables as a first start does.
void createCatalogue();

// Inserts a book; `fields` maps column names to values, the rest are empty strings.
// With id > 0 the book gets that id. Returns the id.
int addBook(const QMap<QString, QString> &fields = {}, int id = 0);
int addBook(const QString &title, int id = 0);
int addAuthor(int bookId, const QStringList &texts);  // imie_nazw, narod, spec, rozdz
int addEdition(int bookId, const QStringList &texts); // data_wyd, wyd, jezyk, numer_wyd, kraj_wyd
int addBorrow(int bookId, const QStringList &texts);  // osoba, data_wyp, data_odd, stan_wyp, stan_odd

void exec(const QString &sql, const QVariantList &values = {});
QList<QVariantList> rows(const QString &sql, const QVariantList &values = {});
QVariant value(const QString &sql, const QVariantList &values = {});
// One book as a column name -> value map (empty when missing).
QMap<QString, QString> book(int id);

// Values that spreadsheet files and their readers get wrong: delimiters, quotes, line
// breaks, formula starts, leading zeros, blanks, letters of many scripts, a long value.
QStringList hostileValues();
// A book per value, each field of it holding another value, with authors, editions and
// loans made of them too; then a book without authors and NULLs where empty strings go.
void addHostileBooks(const QStringList &values);

} // namespace Fixture

// Writes a zip file of the parts given, in their order (a workbook made by hand).
bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts);

#endif
