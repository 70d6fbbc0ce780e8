#ifndef QUILLMERE_CHARTPAGE_H
#define QUILLMERE_CHARTPAGE_H

#include "core/stats/cataloguestatistics.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
namespace QtCharts {
class QChart;
class QChartView;
}

// One chart of the Statistics window: the bars (or, for the months, a line) drawn in the
// window's palette with numbers in its locale, the same figures as a table for screen
// readers, and a line under them for what the bars leave out. A bar clicked, or a table
// row activated, asks for its books.
class ChartPage : public QWidget
{
    Q_OBJECT

public:
    enum Kind { HorizontalBars, VerticalBars, Line };

    ChartPage(CatalogueStatistics::Chart chart, Kind kind, QWidget *parent = nullptr);

    CatalogueStatistics::Chart chart() const { return m_chart; }
    QString title() const { return m_title; }

    // Shows these bars under this title; `note` goes under the chart (may be empty).
    void setBars(const QString &title, const QVector<CatalogueStatistics::Bar> &bars,
                 const QString &note);
    // The table in place of the chart, or back.
    void setTableShown(bool shown);
    bool isTableShown() const;

    QtCharts::QChartView *chartView() const { return m_view; }
    QTableView *tableView() const { return m_table; }
    QLabel *noteLabel() const { return m_note; }

    // The chart drawn at its size on the screen, with its title kept in the image's text.
    QImage image() const;
    // Draws the chart into an SVG file; false when the file could not be written.
    bool saveSvg(const QString &path) const;
    // Draws the chart into the rectangle of a painter (printing).
    void render(QPainter &painter, const QRectF &target) const;

    // The palette and locale again (after a change of either).
    void followLook();

signals:
    void barChosen(CatalogueStatistics::Chart chart, const QString &key, const QString &label);

protected:
    void changeEvent(QEvent *event) override;

private:
    void choose(int index);
    void layOut() const;

    CatalogueStatistics::Chart m_chart;
    Kind m_kind;
    QString m_title;
    QVector<CatalogueStatistics::Bar> m_bars;
    QtCharts::QChart *m_chartObject;
    QtCharts::QChartView *m_view;
    QTableView *m_table;
    QStandardItemModel *m_model;
    QStackedWidget *m_stack;
    QLabel *m_note;
};

#endif
