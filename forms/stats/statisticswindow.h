#ifndef QUILLMERE_STATISTICSWINDOW_H
#define QUILLMERE_STATISTICSWINDOW_H

#include "core/stats/cataloguestatistics.h"
#include "core/store/cataloguestamp.h"
#include "ui_statisticswindow.h"

#include <QDialog>
#include <QVector>

#include <functional>

class ChartPage;
class StatisticsRunner;
class QTimer;

// Catalogue, Statistics: the totals of the collection and its charts, counted in a thread
// so the window stays responsive ("Counting…" meanwhile) and counted again when the
// catalogue changes, the program's writes or another program's. Non-modal, one per main
// window. Each chart shows as a table too, saves as PNG or SVG, copies to the clipboard;
// the window prints. A bar clicked asks the main window to list its books.
class StatisticsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit StatisticsWindow(QWidget *parent = nullptr);
    ~StatisticsWindow() override;

    // Where a chart is saved: asks for a file name ("*.png" or "*.svg"; empty: cancelled).
    // Tests replace it.
    using FileChooser = std::function<QString(QWidget *parent, const QString &suggested)>;
    static void setFileChooser(FileChooser chooser);

    // Counts again.
    void refresh();
    // Counts again only when the catalogue, the date or the loan period changed since.
    void refreshIfChanged();
    bool isCounting() const;

    ChartPage *page(CatalogueStatistics::Chart chart) const;
    ChartPage *currentPage() const;
    const CatalogueStatistics::Figures &figures() const { return m_figures; }

signals:
    // A bar was chosen: the books list is to show its books.
    void booksChosen(CatalogueStatistics::Chart chart, const QString &key, const QString &description);
    // A count was shown (or its failure).
    void counted();

public slots:
    void setTableShown(bool shown);
    void saveChart();
    void copyChart();
    void printCharts();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showCount(const CatalogueStatistics::Figures &figures, const QString &failure);
    void showFigures();
    QString description(CatalogueStatistics::Chart chart, const QString &label) const;
    QString totalsText() const;

    Ui::StatisticsWindow ui;
    StatisticsRunner *m_runner;
    QTimer *m_watch;
    QVector<ChartPage *> m_pages;
    CatalogueStatistics::Figures m_figures;
    QString m_failure;
    bool m_counted = false;
};

#endif
