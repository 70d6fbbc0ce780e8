#ifndef QUILLMERE_STATISTICSRUNNER_H
#define QUILLMERE_STATISTICSRUNNER_H

#include "core/stats/cataloguestatistics.h"
#include "core/store/cataloguestamp.h"

#include <QObject>

#include <atomic>
#include <memory>

class QThread;

// Counts the statistics of the catalogue in the working directory on a thread and a
// read-only connection of its own, so the window stays responsive. A new request
// supersedes the one before: a count still running is interrupted and only the latest is
// reported.
class StatisticsRunner : public QObject
{
    Q_OBJECT

public:
    explicit StatisticsRunner(QObject *parent = nullptr);
    ~StatisticsRunner() override;

    // Starts counting with this date and loan period; the stamp is taken now, before.
    void request(const QDate &today, int loanPeriod);
    bool isBusy() const { return m_busy; }
    // The stamp taken before the last reported count.
    CatalogueStamp stamp() const { return m_stamp; }

signals:
    // `failure` is empty when the count went through.
    void counted(const CatalogueStatistics::Figures &figures, const QString &failure);

private:
    class Worker;
    QThread *m_thread;
    Worker *m_worker;
    std::shared_ptr<std::atomic<int>> m_latest;
    int m_generation = 0;
    bool m_busy = false;
    CatalogueStamp m_requestedStamp;
    CatalogueStamp m_stamp;
};

#endif
