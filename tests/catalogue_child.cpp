// Another program at the catalogue qmrmain.db of its working directory, for the tests that
// need a process of its own (fcntl locks belong to a process: a connection in the test's own
// process would share them). It announces each step on standard output.
//
//   catalogue_child try-lock           BEGIN IMMEDIATE without waiting; prints "locked" when
//                                      another process holds the write lock, else "free"
//   catalogue_child hold MS            takes the write lock, prints "held", keeps it MS
//                                      milliseconds, lets it go and prints "released"
//   catalogue_child hold-exclusive MS  as hold, but BEGIN EXCLUSIVE: readers are kept out too
//   catalogue_child insert-held MS ID  takes the write lock, prints "held", inserts book ID
//                                      (title "another program") MS milliseconds later,
//                                      commits and prints "committed"
//   catalogue_child flock FILE          holds an flock on FILE (a program still writing
//                                      it), prints "held", and lets go once its standard
//                                      input closes
//   catalogue_child exec-held MS SQL   the same with the statements SQL (separated by "; ")
//                                      in place of the insert

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void announce(const char *line)
{
    std::fprintf(stdout, "%s\n", line);
    std::fflush(stdout);
}

int fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("flock")) {
        const int fd = ::open(QFile::encodeName(args.value(1)).constData(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return fail(QStringLiteral("cannot lock %1").arg(args.value(1)));
        announce("held");
        char byte;
        while (::read(0, &byte, 1) > 0) {
        }
        ::close(fd);
        return 0;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QStringLiteral("qmrmain.db"));
    if (mode == QLatin1String("try-lock"))
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery query(db);
    const bool exclusive = mode == QLatin1String("hold-exclusive");
    const bool locked = query.exec(exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
    if (mode == QLatin1String("try-lock")) {
        announce(locked ? "free" : "locked");
        if (locked)
            query.exec(QStringLiteral("ROLLBACK"));
        return 0;
    }
    if (!locked)
        return fail(query.lastError().text());
    announce("held");
    QThread::msleep(args.value(1).toULong());
    if (mode == QLatin1String("hold") || exclusive) {
        query.exec(QStringLiteral("ROLLBACK"));
        announce("released");
        return 0;
    }
    if (mode == QLatin1String("insert-held")) {
        if (!query.prepare(QStringLiteral("INSERT INTO qmrmain (id, tytul) VALUES (?, ?)")))
            return fail(query.lastError().text());
        query.addBindValue(args.value(2).toInt());
        query.addBindValue(QStringLiteral("another program"));
        if (!query.exec() || !query.exec(QStringLiteral("COMMIT")))
            return fail(query.lastError().text());
        announce("committed");
        return 0;
    }
    if (mode == QLatin1String("exec-held")) {
        for (const QString &statement : args.value(2).split(QStringLiteral("; "))) {
            if (!query.exec(statement))
                return fail(query.lastError().text());
        }
        if (!query.exec(QStringLiteral("COMMIT")))
            return fail(query.lastError().text());
        announce("committed");
        return 0;
    }
    return fail(QStringLiteral("usage: catalogue_child try-lock | hold MS | hold-exclusive MS | "
                               "insert-held MS ID | exec-held MS SQL | flock FILE"));
}
