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

    // True when the arguments name a command; without one the window starts, and the
    // arguments are ignored as before, apart from --catalogue.
    bool hasCommand() const { return m_command >= 0 || !m_error.isEmpty(); }
    // The folder of --catalogue (empty when not given).
    QString catalogueFolder() const { return m_catalogue; }
    // The delimiter of --delimiter, else the one of the system's locale.
    QChar exportDelimiter() const;
    // The delimiter of --delimiter, else a null QChar (the import guesses it).
    QChar importDelimiter() const;
    // Moves into the catalogue's folder; false (with a message) when there is none.
    bool enterCatalogueFolder(QTextStream &err) const;

    // Runs the command; call once the application object exists (texts are translated).
    int run(QTextStream &out, QTextStream &err) const;

private:
    int m_command = -1;
    QString m_value;     // the command's argument
    QString m_catalogue; // --catalogue
    QString m_delimiter; // --delimiter
    QString m_error;     // what made the command line unreadable
};

#endif
