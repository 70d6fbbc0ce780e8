#ifndef QUILLMERE_COMMANDLINE_H
#define QUILLMERE_COMMANDLINE_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QTextStream;

// The program's commands for scripts and cron: --backup [FILE], --restore FILE,
// --export DIR [--delimiter C], --import FILE [--delimiter C], --help, --version, each with --catalogue DIR. A command
// needs no display: main() runs it under a QCoreApplication. Each command is one entry of
// the table in commandline.cpp. It prints what it did and returns 0, or prints one line on
// the error stream and returns 1 (2 for a command line it cannot read).
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    static constexpr int Failed = 1;
    static constexpr int Usage = 2;

    // The arguments as read from the command line (the program's name first). Paths are
    // made absolute against the working directory of the moment.
    explicit CommandLine(const QStringList &arguments);

    // True when the arguments name a command, or cannot be read: either runs without a
    // display. Without one the window starts. The toolkit's own options (-platform, -style,
    // -display ...) are left to it; any other argument is an error.
    bool hasCommand() const { return m_command >= 0 || m_errorText; }
    // What made the command line unreadable, in the installed language (empty when nothing).
    QString error() const;
    // Whether the folder of --catalogue exists (true when none is given).
    bool catalogueFolderExists() const;
    // The folder of --catalogue (empty when not given).
    QString catalogueFolder() const { return m_catalogue; }
    // The delimiter of --delimiter, else the one of the system's locale.
    QChar exportDelimiter() const;
    // The delimiter of --delimiter, else a null QChar (the import guesses it).
    QChar importDelimiter() const;
    // Moves into the catalogue's folder; false (with a message) when there is none.
    bool enterCatalogueFolder(QTextStream &err) const;

    // Runs the command (or reports the error, or a missing catalogue folder); call once the
    // application object exists and the translators are installed. `errIsTerminal`: `err`
    // goes to a terminal, where long work shows its progress (see CommandProgress).
    int run(QTextStream &out, QTextStream &err, bool errIsTerminal = false) const;

private:
    int m_command = -1;
    QString m_value;     // the command's argument
    QString m_catalogue; // --catalogue
    QString m_delimiter; // --delimiter
    // What made the command line unreadable: a source text, translated when it is shown,
    // and what fills its places.
    const char *m_errorText = nullptr;
    QStringList m_errorArguments;
};

#endif
