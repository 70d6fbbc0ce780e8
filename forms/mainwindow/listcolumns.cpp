#include "forms/mainwindow/listcolumns.h"

#include "core/list/bookrowsmodel.h"
#include "forms/common/formlook.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {

// The room a cell leaves around its text (as Qt's item delegate draws it), and a little air.
int cellMargins(const QTableView *view)
{
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 4;
}

} // namespace

ListColumns::ListColumns(QTableView *view) : QObject(view), m_view(view) {}

void ListColumns::install(QTableView *view)
{
    auto *columns = new ListColumns(view);
    view->setProperty(FormLook::OwnSectionsProperty, true);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setStretchLastSection(false);
    // The columns always fit: nothing to scroll sideways, so the ids stay in view.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->installEventFilter(columns);
    view->viewport()->installEventFilter(columns);
    view->horizontalHeader()->installEventFilter(columns);
    QAbstractItemModel *model = view->model();
    connect(model, &QAbstractItemModel::modelReset, columns, &ListColumns::fit);
    connect(model, &QAbstractItemModel::rowsInserted, columns, &ListColumns::fit);
    connect(model, &QAbstractItemModel::rowsRemoved, columns, &ListColumns::fit);
    connect(model, &QAbstractItemModel::headerDataChanged, columns, &ListColumns::fit);
    columns->fit();
}

int ListColumns::rowHeight(const QTableView *view)
{
    return view->fontMetrics().height() + 2;
}

bool ListColumns::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
        fit();
        break;
    default:
        break;
    }
    return false;
}

int ListColumns::idWidth() const
{
    const auto *model = qobject_cast<const BookRowsModel *>(m_view->model());
    const qint64 largest = model ? model->largestId() : 0;
    return m_view->fontMetrics().horizontalAdvance(QString::number(largest)) + cellMargins(m_view);
}

void ListColumns::fit()
{
    QHeaderView *header = m_view->horizontalHeader();
    const int columns = header->count();
    if (columns <= TitleColumn)
        return;
    const int line = rowHeight(m_view);
    QHeaderView *rows = m_view->verticalHeader();
    rows->setMinimumSectionSize(line);
    if (rows->defaultSectionSize() != line)
        rows->setDefaultSectionSize(line);

    const int room = m_view->viewport()->width();
    const int dateWidth = m_view->fontMetrics().horizontalAdvance(QStringLiteral("8888-88-88")) +
                          cellMargins(m_view);
    std::vector<int> widths(columns);
    widths[0] = std::max(idWidth(), header->sectionSizeHint(0));
    for (int column = 1; column < columns; ++column)
        widths[column] = column == TitleColumn ? 0 : std::max(header->sectionSizeHint(column), dateWidth);
    // The title stays the widest, its caption whole: where the list is narrow, the other
    // text columns give way, sharing what is left once the title is wider than each of them
    // and than the ids.
    int others = 0;
    for (int column = 2; column < columns; ++column)
        others += widths[column];
    const int textColumns = columns - 2;
    const int widestOther = textColumns > 0 ? *std::max_element(widths.begin() + 2, widths.end()) : 0;
    const int titleAtLeast = std::max({widestOther + 1, widths[0] + 1, header->sectionSizeHint(TitleColumn)});
    if (textColumns > 0 && room - widths[0] - others < titleAtLeast) {
        const int evenShare = (room - widths[0]) / (textColumns + 1) - 1;
        const int besideTitle = (room - widths[0] - std::max(widths[0] + 1, header->sectionSizeHint(TitleColumn))) / textColumns;
        const int share = std::max(1, std::min(evenShare, besideTitle));
        others = 0;
        for (int column = 2; column < columns; ++column) {
            widths[column] = std::min(widths[column], share);
            others += widths[column];
        }
    }
    widths[TitleColumn] = std::max(1, room - widths[0] - others);
    header->setMinimumSectionSize(1);
    for (int column = 0; column < columns; ++column)
        if (header->sectionSize(column) != widths[column])
            header->resizeSection(column, widths[column]);
}
