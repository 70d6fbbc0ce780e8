/*
 * Parses the program's arguments and carries out the command they name, by way of a table that
 * pairs each command with its help text, its kind of argument and the function that does the work.
 * The constructor walks the arguments once and stores what it finds: an index into that table, the
 * value, the catalogue folder and the delimiter, or a problem text; no command runs at that stage.
 * run() then goes through a fixed order: a stored problem ends it, next the process moves into the
 * catalogue's folder, and last the table's function is called. Those functions print results on
 * `out`, progress and failures on `err`, and return the exit code.
 */
#include "app/commandline.h"

#include "core/guard/backup.h"
#include "core/settings/backupsettings.h"
#include "core/export/csvexport.h"
#include "core/formats/csvformat.h"
#include "app/commandprogress.h"
#include "app/importcommand.h"
#include "core/guard/restore.h"
#include "core/export/xlsxexport.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTextStream>

#include <iterator>

namespace {

// Whether a command takes a value. With Optional a missing value reaches the command's function as
// an empty string, so that function must give the empty case a meaning, as backUp does.
enum class Argument { None, Optional, Required };

// One row of the command table. The constructor reads it to parse, help() to print the usage, and
// run() to call the function.
struct Command
{
    const char *name;
    Argument argument;
    const char *argumentName;
    const char *help; // context "CommandLine"
    // When set, the constructor makes a non-empty value absolute before run() changes the working
    // directory.
    bool argumentIsPath;
    // Returns the program's exit code. `value` is the command's argument, empty when none was
    // given; `terminal` says whether `err` can show a progress line.
    int (*run)(const CommandLine &line, const QString &value, QTextStream &out, QTextStream &err,
               bool terminal);
};

// Options that go with a command.
struct Option
{
    const char *name;
    const char *argumentName;
    const char *help;
};

// Reads the settings file anew on each call, so a command works with what the file holds when it
// runs.
BackupSettings userBackupSettings()
{
    QSettings settings(BackupSettings::userSettingsFile(), QSettings::IniFormat);
    return BackupSettings::load(settings);
}

// Prints the failure as one line and hands back the exit code, so a command can end with `return
// fail(...)`. Qt::endl also flushes the stream.
int fail(QTextStream &err, const QString &message)
{
    err << "quillmere: " << message << Qt::endl;
    return CommandLine::Failed;
}

// An empty `file` means a manual backup into the folder of the settings, named by the current
// time's backup; a given one is the exact target to copy to.
int backUp(const CommandLine &, const QString &file, QTextStream &out, QTextStream &err,
           bool terminal)
{
    CommandProgress shown(CommandLine::tr("Backing up the catalogue"), err, terminal);
    const auto progress = [&shown](qint64 written, qint64 total) { return shown.update(written, total); };
    const CatalogueBackup::Result result =
        file.isEmpty() ? CatalogueBackup::backUp(userBackupSettings().folderPath(), CatalogueBackup::Manual,
                                                 QDateTime::currentDateTime(), progress)
                       : CatalogueBackup::copyTo(file, progress);
    // The progress line has to be finished before either outcome is printed, or the message would
    // run into it.
    shown.finish();
    if (!result.ok)
        return fail(err, result.error);
    out << CommandLine::tr("Backed up the catalogue to %1").arg(result.path) << Qt::endl;
    return 0;
}

int restore(const CommandLine &, const QString &file, QTextStream &out, QTextStream &err, bool)
{
    const CatalogueRestore::Result result = CatalogueRestore::restore(file, userBackupSettings());
    if (!result.ok)
        return fail(err, result.error);
    out << CommandLine::tr("Restored the catalogue from %1 (books: %2).").arg(file).arg(result.books)
        << Qt::endl;
    // The copy made of the replaced catalogue is mentioned only when there is one; an empty path
    // prints no second line.
    if (!result.previousCopy.isEmpty())
        out << CommandLine::tr("The catalogue it replaced was backed up to %1").arg(result.previousCopy)
            << Qt::endl;
    return 0;
}

// Declared ahead because the command table takes its address and the definition comes after the
// table.
int exportFiles(const CommandLine &line, const QString &folder, QTextStream &out, QTextStream &err,
                bool terminal);

int importFile(const CommandLine &line, const QString &file, QTextStream &out, QTextStream &err,
               bool terminal)
{
    // The import's failure goes out as every command's does: one line after the name.
    QString message;
    // The import writes its messages into a string rather than to `err`, so the prefix can be
    // added and nothing mixes with the progress line while it runs.
    QTextStream messages(&message);
    // The summary waits until the progress line is cleared, so it starts a line of its own.
    QString summary;
    QTextStream summaryStream(&summary);
    CommandProgress shown(CommandLine::tr("Importing books"), err, terminal);
    const int code = ImportCommand::run(file, QString(), summaryStream, messages, line.importDelimiter(),
                                        [&shown](qint64 done, qint64 total) {
                                            return shown.update(done, total);
                                        });
    shown.finish();
    summaryStream.flush();
    out << summary;
    // Flushed before anything goes to `err`, so the summary comes ahead of the message when both
    // streams share a terminal.
    out.flush();
    messages.flush();
    if (!message.isEmpty())
        err << "quillmere: " << message.trimmed() << Qt::endl;
    // The import's own code is passed on unchanged, whether or not it left a message.
    return code;
}

// Declared ahead because the two need each other: the table points to help(), and help() walks the
// table.
int help(const CommandLine &, const QString &, QTextStream &out, QTextStream &, bool);

int version(const CommandLine &, const QString &, QTextStream &out, QTextStream &, bool)
{
    out << "Quillmere " << QUILLMERE_VERSION << Qt::endl;
    return 0;
}

// m_command is an index into this array, and help() lists the rows in this order. The texts are
// only marked for translation here, since the array is set up before a translator can be
// installed; tr() looks them up when they are shown.
const Command Commands[] = {
    {"--backup", Argument::Optional, "FILE",
     QT_TRANSLATE_NOOP("CommandLine", "Back up the catalogue to FILE, or into the backup folder of "
                                      "the settings (by default backups/ beside the catalogue)."),
     true, backUp},
    {"--restore", Argument::Required, "FILE",
     QT_TRANSLATE_NOOP("CommandLine", "Replace the catalogue with the backup FILE, after checking it "
                                      "and backing up the catalogue it replaces."),
     true, restore},
    {"--export", Argument::Required, "DIR|FILE.xlsx",
     QT_TRANSLATE_NOOP("CommandLine", "Write books.csv, authors.csv, editions.csv and loans.csv "
                                      "into the folder DIR, or, for a name ending in .xlsx, one "
                                      "Excel workbook of four sheets."),
     true, exportFiles},
    {"--import", Argument::Required, "FILE",
     QT_TRANSLATE_NOOP("CommandLine", "Import the books of FILE (CSV, .xlsx or .ods): our own export, a "
                                      "Goodreads library export, or a file whose headers are the field "
                                      "captions. Duplicates are skipped."),
     true, importFile},
    {"--help", Argument::None, "", QT_TRANSLATE_NOOP("CommandLine", "Show this help."), false, help},
    {"--version", Argument::None, "", QT_TRANSLATE_NOOP("CommandLine", "Show the version."), false,
     version},
};

const Option CatalogueOption = {
    "--catalogue", "DIR",
    QT_TRANSLATE_NOOP("CommandLine", "The folder of the catalogue qmrmain.db (default: the current "
                                     "directory).")};
const Option DelimiterOption = {
    "--delimiter", "C",
    QT_TRANSLATE_NOOP("CommandLine", "The delimiter: one character, or \"tab\". The export's default "
                                     "is \";\" where decimals are written with a comma and \",\" "
                                     "elsewhere; the import's is guessed from the file.")};

// The line of the export's progress names the row it is at, file by file.
const char *const ExportingRows[CsvExport::FileCount] = {
    QT_TRANSLATE_NOOP("CommandLine", "Exporting book"),
    QT_TRANSLATE_NOOP("CommandLine", "Exporting author"),
    QT_TRANSLATE_NOOP("CommandLine", "Exporting edition"),
    QT_TRANSLATE_NOOP("CommandLine", "Exporting loan"),
};

int exportFiles(const CommandLine &line, const QString &folder, QTextStream &out, QTextStream &err,
                bool terminal)
{
    CommandProgress shown(CommandLine::tr(ExportingRows[0]), err, terminal, {}, CommandProgress::Items);
    // `file` indexes ExportingRows, so it must stay below CsvExport::FileCount and the rows must
    // keep the order of the exported files. The label is set before the count, so a new file's
    // first count does not appear under the previous file's name.
    const auto progress = [&shown](int file, qint64 done, qint64 total) {
        shown.setWhat(CommandLine::tr(ExportingRows[file]));
        shown.update(done, total);
    };
    // The name alone chooses the format. The delimiter is passed on only in the CSV branch below.
    if (XlsxExport::isWorkbookName(folder)) {
        const XlsxExport::Result result = XlsxExport::exportCatalogue(folder, progress);
        shown.finish();
        if (!result.ok)
            return fail(err, result.error);
        out << CommandLine::tr("Exported the catalogue to %1").arg(result.file) << Qt::endl;
        if (!result.cut.isEmpty())
            out << result.cutText(-1) << Qt::endl;
        return 0;
    }
    const CsvExport::Result result = CsvExport::exportCatalogue(folder, line.exportDelimiter(), progress);
    shown.finish();
    if (!result.ok)
        return fail(err, result.error);
    // The two-argument arg() fills both places in one pass, so a folder whose name contains "%2"
    // is printed as it is.
    out << CommandLine::tr("Exported the catalogue to %1: %2")
               .arg(folder, QStringList{QLatin1String(CsvExport::FileNames[0]),
                                        QLatin1String(CsvExport::FileNames[1]),
                                        QLatin1String(CsvExport::FileNames[2]),
                                        QLatin1String(CsvExport::FileNames[3])}
                                .join(QLatin1String(", ")))
        << Qt::endl;
    return 0;
}

int help(const CommandLine &, const QString &, QTextStream &out, QTextStream &, bool)
{
    out << CommandLine::tr("Usage: quillmere [COMMAND] [--catalogue DIR]") << '\n'
        << CommandLine::tr("Without a command, the window starts.") << "\n\n";
    // leftJustified pads but does not cut: "--backup [FILE]" has 15 characters and gets 9 spaces
    // to reach 24, while a longer synopsis would just push its text to the right.
    auto line = [&out](const QString &synopsis, const char *text) {
        out << "  " << synopsis.leftJustified(24) << ' ' << CommandLine::tr(text) << '\n';
    };
    for (const Command &command : Commands) {
        QString synopsis = QLatin1String(command.name);
        if (command.argument == Argument::Required)
            synopsis += QLatin1Char(' ') + QLatin1String(command.argumentName);
        else if (command.argument == Argument::Optional)
            synopsis += QLatin1String(" [") + QLatin1String(command.argumentName) + QLatin1Char(']');
        line(synopsis, command.help);
    }
    for (const Option &option : {CatalogueOption, DelimiterOption})
        line(QLatin1String(option.name) + QLatin1Char(' ') + QLatin1String(option.argumentName),
             option.help);
    out.flush();
    return 0;
}

// "--name" or "--name=value".
bool named(const QString &argument, const char *name, QString *inlineValue, bool *hasInline)
{
    const QString option = QLatin1String(name);
    if (argument == option) {
        *hasInline = false;
        return true;
    }
    // The "=" must follow the full name, so "--exports" does not match "--export". Only the first
    // "=" after the name separates: "--backup=a=b" gives "a=b", and "--backup=" gives an inline
    // value that is empty.
    if (argument.startsWith(option + QLatin1Char('='))) {
        *hasInline = true;
        *inlineValue = argument.mid(option.size() + 1);
        return true;
    }
    // Without a match both outputs are left untouched, which lets the constructor try name after
    // name with the same variables.
    return false;
}

} // namespace

QChar CommandLine::exportDelimiter() const
{
    if (m_delimiter.isEmpty())
        return CsvFormat::defaultDelimiter(QLocale::system());
    // A given delimiter is read the same way for both directions, so "tab" is handled in one
    // place.
    return importDelimiter();
}

QChar CommandLine::importDelimiter() const
{
    if (m_delimiter.isEmpty())
        return QChar();
    // Accepts the word and also the two characters backslash and t, as typed in a shell without
    // being turned into a real tab. The constructor accepts the same two spellings.
    if (m_delimiter == QLatin1String("tab") || m_delimiter == QLatin1String("\\t"))
        return QLatin1Char('\t');
    // Other spellings are a single character here, since the constructor records a problem for
    // longer ones and run() stops on it.
    return m_delimiter.at(0);
}

namespace {

// The options the toolkit itself reads from the command line (QGuiApplication, QApplication
// and the X11 platform), with "-" or "--" and, for those with a value, "-name=value" too.
struct ToolkitOption
{
    const char *name;
    bool takesValue;
};

// Names are kept without dashes and compared whole, so "platform" does not swallow
// "platformtheme".
const ToolkitOption ToolkitOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},     {"qwindowgeometry", true},    {"qwindowicon", true},
    {"qwindowtitle", true}, {"geometry", true},         {"title", true},
    {"icon", true},       {"display", true},            {"name", true},
    {"session", true},    {"style", true},              {"stylesheet", true},
    {"visual", true},     {"qmljsdebugger", true},      {"reverse", false},
    {"widgetcount", false}, {"nograb", false},          {"dograb", false},
    {"sync", false},      {"testability", false},
};

// How many arguments a toolkit option at `index` takes up (0: not one of them).
int toolkitOptionLength(const QStringList &arguments, int index)
{
    QString argument = arguments.at(index);
    if (!argument.startsWith(QLatin1Char('-')))
        return 0;
    // Drops one or two dashes, so "-style" and "--style" are the same option.
    argument.remove(0, argument.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const ToolkitOption &option : ToolkitOptions) {
        const QString name = QLatin1String(option.name);
        // Only options with a value accept "=": "-style=fusion" is one argument, while
        // "-reverse=1" matches nothing and ends up as unknown.
        if (option.takesValue && argument.startsWith(name + QLatin1Char('=')))
            return 1;
        if (argument != name)
            continue;
        if (!option.takesValue)
            return 1;
        // "-platform offscreen" takes up two arguments. As the last argument, "-platform" lacks
        // its value and yields 0, so the constructor reports it as unknown.
        return index + 1 < arguments.size() ? 2 : 0;
    }
    return 0;
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    bool commandGiven = false;
    // A later call replaces an earlier problem, so the last one recorded is shown. Only the
    // pointer is kept, which works because the texts passed in are string literals.
    auto problem = [this](const char *text, const QString &a = QString(), const QString &b = QString()) {
        m_errorText = text;
        m_errorArguments = QStringList{a, b};
    };
    auto hasProblem = [this] { return m_errorText != nullptr; };
    QStringList unknown;
    for (int i = 1; i < arguments.size(); ++i) {
        if (const int length = toolkitOptionLength(arguments, i)) {
            // The loop's own ++i accounts for one argument: for a length of 2, i moves by one here
            // and by one there, past the value.
            i += length - 1;
            continue;
        }
        QString argument = arguments.at(i);
        if (argument == QLatin1String("-h"))
            argument = QStringLiteral("--help");
        QString value;
        bool hasInline = false;
        // The next argument as a value, unless it is an option itself.
        auto takeValue = [&](bool optional) -> bool {
            if (hasInline)
                return true;
            // Only a double dash marks an option here, so "-old.db" is taken as a value. A value
            // that itself starts with "--" has to be given inline, as in "--backup=--old.db".
            if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--"))) {
                // Moves i past the value, so the loop does not look at it again as an argument of
                // its own.
                value = arguments.at(++i);
                return true;
            }
            // Reached when there is no value: fine for an optional one, which stays empty, and a
            // failure for a required one.
            return optional;
        };
        bool known = false;
        for (int c = 0; c < int(std::size(Commands)); ++c) {
            const Command &command = Commands[c];
            if (!named(argument, command.name, &value, &hasInline))
                continue;
            known = true;
            commandGiven = true;
            // A second command is refused even if it repeats the first; the first stays in
            // m_command and is named first in the message.
            if (m_command >= 0 && !hasProblem()) {
                problem(QT_TR_NOOP("%1 and %2 cannot be given together."),
                        QLatin1String(Commands[m_command].name), QLatin1String(command.name));
            }
            // A command without an argument does not consume the next word, so in "--version x"
            // the x is examined on the next turn and reported as unknown.
            if (command.argument == Argument::None && hasInline)
                problem(QT_TR_NOOP("%1 takes no value."), QLatin1String(command.name));
            else if (command.argument != Argument::None &&
                     !takeValue(command.argument == Argument::Optional))
                problem(QT_TR_NOOP("%1 needs %2."), QLatin1String(command.name),
                        QLatin1String(command.argumentName));
            if (m_command < 0) {
                m_command = c;
                m_value = value;
                // Resolved now because run() enters the catalogue's folder first: started in
                // /home/a with "--catalogue /data --backup x.db", the copy goes to /home/a/x.db.
                // An empty value stays empty, since a path made from it would hide that no file
                // was given.
                if (command.argumentIsPath && !value.isEmpty())
                    m_value = QDir::current().absoluteFilePath(value);
            }
        }
        // Walks pointers so that the address can tell below which option matched. A repeated
        // option overwrites the value given before.
        for (const Option *option : {&CatalogueOption, &DelimiterOption}) {
            if (!named(argument, option->name, &value, &hasInline))
                continue;
            known = true;
            // takeValue must be called first, as it fills `value`. The second test catches
            // "--catalogue=" and an empty quoted argument.
            if (!takeValue(false) || value.isEmpty()) {
                problem(QT_TR_NOOP("%1 needs %2."), QLatin1String(option->name),
                        QLatin1String(option->argumentName));
            } else if (option == &CatalogueOption) {
                m_catalogue = QDir::current().absoluteFilePath(value);
            } else {
                m_delimiter = value;
                const bool tab = value == QLatin1String("tab") || value == QLatin1String("\\t");
                // The size counts UTF-16 units, so a character that needs two of them is refused
                // too.
                if (!tab && (value.size() != 1 || value == QLatin1String("\"") ||
                             value == QLatin1String("\r") || value == QLatin1String("\n")))
                    problem(QT_TR_NOOP("The delimiter must be one character other than a quote or "
                                       "a line break, or \"tab\"."));
            }
        }
        // The argument is reported as typed. i still points at it, because only a recognised name
        // lets takeValue move on.
        if (!known)
            unknown << arguments.at(i);
    }
    // An option or a word the program does not know stops it, window or command, before
    // anything else happens: a mistyped command must not quietly open the window instead.
    if (!unknown.isEmpty()) {
        // Replaces whatever problem was recorded before, and names only the first unknown
        // argument.
        problem(QT_TR_NOOP("unknown option %1 (see --help)"), unknown.first());
        return;
    }
    if (!commandGiven) {
        if (!hasProblem())
            m_command = -1;
        return;
    }
    // commandGiven is true here, so m_command is a valid index.
    if (!hasProblem() && !m_delimiter.isEmpty() &&
        QLatin1String(Commands[m_command].name) != QLatin1String("--export") &&
        QLatin1String(Commands[m_command].name) != QLatin1String("--import"))
        problem(QT_TR_NOOP("--delimiter goes only with --export or --import."));
}

QString CommandLine::error() const
{
    if (!m_errorText)
        return QString();
    const QString text = tr(m_errorText);
    // Counted in the translated text, so arg() is called with as many values as there are places
    // to fill; QString warns about an argument without a place.
    const int places = text.contains(QLatin1String("%2")) ? 2 : text.contains(QLatin1String("%1")) ? 1 : 0;
    if (places == 2)
        return text.arg(m_errorArguments.value(0), m_errorArguments.value(1));
    if (places == 1)
        return text.arg(m_errorArguments.value(0));
    return text;
}

bool CommandLine::catalogueFolderExists() const
{
    return m_catalogue.isEmpty() || QDir(m_catalogue).exists();
}

// Changes the working directory of the whole process, so relative paths used afterwards start from
// the catalogue's folder. The stored path is absolute, so calling this again leads to the same
// folder.
bool CommandLine::enterCatalogueFolder(QTextStream &err) const
{
    if (m_catalogue.isEmpty())
        return true;
    // A folder that exists but cannot be entered ends in the same message.
    if (!QDir(m_catalogue).exists() || !QDir::setCurrent(m_catalogue)) {
        err << "quillmere: " << tr("There is no folder %1.").arg(m_catalogue) << Qt::endl;
        return false;
    }
    return true;
}

int CommandLine::run(QTextStream &out, QTextStream &err, bool errIsTerminal) const
{
    // Comes before the folder change, so an unreadable command line leaves the working directory
    // alone.
    if (m_errorText) {
        err << "quillmere: " << error() << Qt::endl;
        return Usage;
    }
    if (!enterCatalogueFolder(err))
        return Failed;
    // Without a command there is nothing to run, and a negative index must not reach the table.
    if (m_command < 0)
        return 0;
    return Commands[m_command].run(*this, m_value, out, err, errIsTerminal);
}
