#include "forms/stats/chartpage.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QSvgGenerator>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace QtCharts;
using CatalogueStatistics::Bar;

ChartPage::ChartPage(CatalogueStatistics::Chart chart, Kind kind, QWidget *parent)
    : QWidget(parent), m_chart(chart), m_kind(kind), m_chartObject(new QChart),
      m_view(new QChartView(m_chartObject)), m_table(new QTableView), m_model(new QStandardItemModel(this)),
      m_stack(new QStackedWidget), m_note(new QLabel)
{
    m_chartObject->legend()->hide();
    m_chartObject->setAnimationOptions(QChart::NoAnimation);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex &index) { choose(index.row()); });
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_table);
    m_note->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_note);
    followLook();
}

void ChartPage::setBars(const QString &title, const QVector<Bar> &bars, const QString &note)
{
    m_title = title;
    m_bars = bars;
    m_chartObject->removeAllSeries();
    for (QAbstractAxis *axis : m_chartObject->axes()) {
        m_chartObject->removeAxis(axis);
        delete axis;
    }
    m_chartObject->setTitle(title);
    m_view->setAccessibleName(title);
    m_table->setAccessibleName(title);
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());

    qint64 largest = 0;
    for (const Bar &bar : bars)
        largest = std::max(largest, bar.count);
    // Whole-number ticks: a step of 1, 2 or 5 times a power of ten, five steps at most.
    qint64 step = 1;
    for (qint64 scale = 1; step * 5 < largest; scale *= 10) {
        for (qint64 factor : {1, 2, 5}) {
            step = factor * scale;
            if (step * 5 >= largest)
                break;
        }
    }
    const qint64 top = std::max<qint64>((largest + step - 1) / step, 1) * step;
    auto *values = new QValueAxis;
    values->setRange(0, double(top));
    values->setTickCount(int(top / step) + 1);
    values->setLabelFormat(QStringLiteral("%.0f"));
    auto *categories = new QBarCategoryAxis;

    if (m_kind == Line) {
        auto *series = new QLineSeries;
        series->setPointsVisible(true);
        for (int i = 0; i < bars.size(); ++i) {
            series->append(i, double(bars[i].count));
            categories->append(bars[i].label);
        }
        categories->setLabelsAngle(-90);
        m_chartObject->addSeries(series);
        m_chartObject->addAxis(categories, Qt::AlignBottom);
        m_chartObject->addAxis(values, Qt::AlignLeft);
        series->attachAxis(categories);
        series->attachAxis(values);
        connect(series, &QLineSeries::clicked, this, [this](const QPointF &point) { choose(qRound(point.x())); });
    } else {
        // Horizontal bars read from the top: the largest first.
        const bool reversed = m_kind == HorizontalBars;
        auto *set = new QBarSet(title);
        for (int i = 0; i < bars.size(); ++i) {
            const Bar &bar = bars[reversed ? bars.size() - 1 - i : i];
            *set << double(bar.count);
            categories->append(bar.label);
        }
        QAbstractBarSeries *series = reversed ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                              : static_cast<QAbstractBarSeries *>(new QBarSeries);
        series->append(set);
        series->setLabelsVisible(true);
        series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
        m_chartObject->addSeries(series);
        m_chartObject->addAxis(categories, reversed ? Qt::AlignLeft : Qt::AlignBottom);
        m_chartObject->addAxis(values, reversed ? Qt::AlignBottom : Qt::AlignLeft);
        series->attachAxis(categories);
        series->attachAxis(values);
        const int count = bars.size();
        connect(set, &QBarSet::clicked, this,
                [this, reversed, count](int index) { choose(reversed ? count - 1 - index : index); });
    }

    m_model->clear();
    m_model->setHorizontalHeaderLabels({title, tr("Books")});
    if (m_chart == CatalogueStatistics::LoansPerMonth || m_chart == CatalogueStatistics::Borrowers)
        m_model->setHeaderData(1, Qt::Horizontal, tr("Loans"));
    for (const Bar &bar : bars) {
        auto *label = new QStandardItem(bar.label);
        auto *count = new QStandardItem(locale().toString(bar.count));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow({label, count});
    }
    m_table->resizeColumnToContents(0);
    followLook();
}

void ChartPage::choose(int index)
{
    if (index < 0 || index >= m_bars.size() || m_bars[index].key.isEmpty())
        return;
    emit barChosen(m_chart, m_bars[index].key, m_bars[index].label);
}

void ChartPage::setTableShown(bool shown)
{
    m_stack->setCurrentWidget(shown ? static_cast<QWidget *>(m_table) : m_view);
}

bool ChartPage::isTableShown() const
{
    return m_stack->currentWidget() == m_table;
}

void ChartPage::layOut() const
{
    // The chart lays out its title and axes on a posted request: drawn at once (saved,
    // copied, printed), it would show without them.
    if (m_chartObject->size() != QSizeF(m_view->size()))
        m_chartObject->resize(m_view->size());
    QCoreApplication::sendPostedEvents(m_chartObject, QEvent::LayoutRequest);
    if (m_chartObject->layout())
        m_chartObject->layout()->activate();
}

QImage ChartPage::image() const
{
    layOut();
    QImage image = m_view->grab().toImage();
    image.setText(QStringLiteral("Title"), m_title);
    return image;
}

bool ChartPage::saveSvg(const QString &path) const
{
    layOut();
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(m_view->size());
    generator.setViewBox(QRect(QPoint(0, 0), m_view->size()));
    generator.setTitle(m_title);
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    m_view->render(&painter);
    painter.end();
    const QFileInfo written(path);
    return written.exists() && written.size() > 0;
}

void ChartPage::render(QPainter &painter, const QRectF &target) const
{
    layOut();
    m_chartObject->scene()->render(&painter, target, m_chartObject->geometry(), Qt::KeepAspectRatio);
}

void ChartPage::followLook()
{
    const QPalette &colours = palette();
    m_chartObject->setLocalizeNumbers(true);
    m_chartObject->setLocale(locale());
    m_chartObject->setBackgroundBrush(colours.brush(QPalette::Base));
    m_chartObject->setBackgroundPen(Qt::NoPen);
    m_chartObject->setTitleBrush(colours.brush(QPalette::Text));
    m_view->setBackgroundBrush(colours.brush(QPalette::Base));
    for (QAbstractAxis *axis : m_chartObject->axes()) {
        axis->setLabelsBrush(colours.brush(QPalette::Text));
        axis->setLinePenColor(colours.color(QPalette::Mid));
        axis->setGridLineColor(colours.color(QPalette::Midlight));
    }
    for (QAbstractSeries *series : m_chartObject->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
            for (QBarSet *set : bars->barSets()) {
                set->setBrush(colours.brush(QPalette::Highlight));
                set->setPen(Qt::NoPen);
                set->setLabelBrush(colours.brush(QPalette::HighlightedText));
            }
        } else if (auto *line = qobject_cast<QLineSeries *>(series)) {
            QPen pen(colours.color(QPalette::Highlight));
            pen.setWidth(2);
            line->setPen(pen);
        }
    }
}

void ChartPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LocaleChange)
        followLook();
    QWidget::changeEvent(event);
}
