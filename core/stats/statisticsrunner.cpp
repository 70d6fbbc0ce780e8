#include "core/stats/statisticsrunner.h"

#include "core/store/catalogue.h"
#include "core/store/sideconnection.h"
#include "core/store/sqlitehandle.h"

#include <QDir>
#include <QThread>

#include <sqlite3.h>

class StatisticsRunner::Worker : public QObject
{
    Q_OBJECT

public:
    explicit Worker(std::shared_ptr<std::atomic<int>> latest) : m_latest(std::move(latest)) {}

public slots:
    void run(int generation, const QString &path, const QDate &today, int loanPeriod)
    {
        if (m_latest->load() != generation)
            return;
        m_generation = generation;
        std::optional<CatalogueFailure> failure;
        CatalogueStatistics::Figures figures;
        {
            // Only reads: a missing catalogue is never made here.
            SideConnection connection(path, SideConnection::ReadOnly);
            if (!connection.isOpen()) {
                failure = CatalogueFailure{QString(), connection.errorText(), true};
            } else {
                sqlite3 *handle = sqliteHandle(connection.database());
                if (handle)
                    sqlite3_progress_handler(handle, 1000, &Worker::stillWanted, this);
                figures = CatalogueStatistics::count(connection.database(), today, loanPeriod, &failure);
                if (handle)
                    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
            }
        }
        if (m_latest->load() != generation)
            return;
        emit done(generation, figures, failure ? failure->text : QString());
    }

signals:
    void done(int generation, const CatalogueStatistics::Figures &figures, const QString &failure);

private:
    static int stillWanted(void *context)
    {
        auto *worker = static_cast<Worker *>(context);
        return worker->m_latest->load() != worker->m_generation;
    }

    std::shared_ptr<std::atomic<int>> m_latest;
    int m_generation = 0;
};

StatisticsRunner::StatisticsRunner(QObject *parent)
    : QObject(parent), m_thread(new QThread(this)), m_latest(std::make_shared<std::atomic<int>>(0))
{
    qRegisterMetaType<CatalogueStatistics::Figures>("CatalogueStatistics::Figures");
    m_worker = new Worker(m_latest);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &Worker::done, this,
            [this](int generation, const CatalogueStatistics::Figures &figures, const QString &failure) {
                if (generation != m_generation)
                    return;
                m_busy = false;
                m_stamp = m_requestedStamp;
                emit counted(figures, failure);
            });
    m_thread->start();
}

StatisticsRunner::~StatisticsRunner()
{
    m_latest->store(++m_generation);
    m_thread->quit();
    m_thread->wait();
}

void StatisticsRunner::request(const QDate &today, int loanPeriod)
{
    m_latest->store(++m_generation);
    m_busy = true;
    m_requestedStamp = CatalogueStamp::read();
    const QString path = QDir::current().absoluteFilePath(QLatin1String(CatalogueConnection::FileName));
    QMetaObject::invokeMethod(m_worker, "run", Qt::QueuedConnection, Q_ARG(int, m_generation),
                              Q_ARG(QString, path), Q_ARG(QDate, today), Q_ARG(int, loanPeriod));
}

#include "statisticsrunner.moc"
