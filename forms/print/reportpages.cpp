#include "forms/print/reportpages.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// What the report's sizes in pixels mean, as for a rich-text document printed without a
// layout of its own: pixels of the screen.
int sourceDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 100;
    return qRound(screen->logicalDotsPerInchY());
}

// The font of the first character of `block`, as the document resolves it.
QFont fontAt(const QTextDocument &document, const QTextBlock &block)
{
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat format = cursor.charFormat();
    QFont font = format.font().resolve(document.defaultFont());
    if (format.hasProperty(QTextFormat::FontSizeAdjustment)) {
        // A heading's size is relative ("xx-large" for <h1>): the layout applies it.
        static const qreal factors[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
        const qreal factor =
            factors[qBound(0, format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 6)];
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * factor);
        else if (font.pixelSize() > 0)
            font.setPixelSize(qRound(font.pixelSize() * factor));
    }
    return font;
}

// The width a text is laid out in to find how wide it is on one line.
constexpr qreal Unbounded = 1e7;

// The width `text`, laid out on one line, needs: whole pixels, as a rich-text table's
// columns take them.
qreal naturalWidthOf(const QTextLayout &layout)
{
    return layout.lineCount() > 0 ? std::ceil(layout.lineAt(0).naturalTextWidth()) : 0;
}

// Values up to this long are kept laid out, as they tend to repeat.
constexpr int ShortValue = 48;

// How far apart the lines of a text in `font` stand; the last line takes its full height.
qreal lineAdvance(const QTextLine &line)
{
    return line.height() + qMin(qreal(0), line.leading());
}

} // namespace

// A laid-out heading, label or value.
struct ReportPages::Text
{
    QTextLayout layout;
    qreal height = 0;
};

ReportPages::ReportPages(QPrinter *printer, bool paint) : m_printer(printer), m_paint(paint) {}

ReportPages::~ReportPages()
{
    if (m_painter.isActive())
        m_painter.end();
}

void ReportPages::takeFonts(const QString &head)
{
    // The report's own style decides its fonts, as it does for any reader of the file: one
    // heading, one row of a table (the label in its paragraph, the value without).
    QTextDocument document;
    document.setHtml(head + QLatin1String("<h1>h</h1><table><tr><td><p>l</p></td><td>v</td></tr>"
                                          "</table></body></html>"));
    QTextBlock block = document.begin();
    m_headingFont = QFont(fontAt(document, block), m_printer);
    m_labelFont = m_headingFont;
    m_valueFont = m_headingFont;
    for (block = block.next(); block.isValid(); block = block.next()) {
        if (block.text() == QLatin1String("l"))
            m_labelFont = QFont(fontAt(document, block), m_printer);
        else if (block.text() == QLatin1String("v"))
            m_valueFont = QFont(fontAt(document, block), m_printer);
    }
    m_numberFont = QFont(document.defaultFont(), m_printer);
    m_headingTop = document.begin().blockFormat().topMargin() * m_scale;
    m_headingBottom = document.begin().blockFormat().bottomMargin() * m_scale;
    m_spacing = 2 * m_scale;
    if (const QTextTable *table = QTextCursor(document.begin().next()).currentTable())
        m_spacing = table->format().cellSpacing() * m_scale;
}

bool ReportPages::begin(const QString &head)
{
    // As QTextDocument::print(): a printer without margins gets 2 mm.
    QMarginsF margins = m_printer->pageLayout().margins(QPageLayout::Millimeter);
    if (margins.left() == 0. && margins.right() == 0. && margins.top() == 0. &&
        margins.bottom() == 0.) {
        margins = QMarginsF(2., 2., 2., 2.);
        m_printer->setPageMargins(margins, QPageLayout::Millimeter);
    }
    if (m_paint && !m_painter.begin(m_printer))
        return false;

    m_scale = qreal(m_printer->logicalDpiY()) / sourceDpi();
    takeFonts(head);
    // 2 cm margins within the printable area.
    const qreal marginX = 2 / 2.54 * m_printer->logicalDpiX();
    const qreal marginY = 2 / 2.54 * m_printer->logicalDpiY();
    m_left = marginX;
    m_top = marginY;
    m_width = qMax(qreal(1), m_printer->width() - 2 * marginX);
    m_bottom = qMax(m_top + 1, m_printer->height() - marginY);
    m_pageNumberPos = QPointF(m_printer->width() - marginX,
                              m_bottom + QFontMetricsF(m_numberFont).ascent() +
                                  5 * m_printer->logicalDpiY() / 72.0);

    m_fromPage = m_printer->fromPage();
    m_toPage = m_printer->toPage();
    m_page = 1;
    m_pageStarted = false;
    m_pageItems.clear();
    startPage();
    return true;
}

bool ReportPages::inRange(int page) const
{
    if (m_fromPage == 0 && m_toPage == 0)
        return true;
    return page >= qMax(1, m_fromPage) && (m_toPage == 0 || page <= m_toPage);
}

bool ReportPages::pastRange() const
{
    return m_toPage > 0 && m_page > m_toPage;
}

void ReportPages::endPage()
{
    if (!m_paint || !inRange(m_page))
        return;
    for (int copy = 0; copy < m_pageCopies; ++copy) {
        if (copy > 0)
            m_printer->newPage();
        for (const Item &item : qAsConst(m_pageItems))
            paint(item);
        paintPageNumber();
    }
    m_pageItems.clear();
}

void ReportPages::paintPageNumber()
{
    m_painter.save();
    m_painter.setFont(m_numberFont);
    m_painter.setPen(Qt::black);
    const QString number = QString::number(m_page);
    m_painter.drawText(
        QPointF(m_pageNumberPos.x() - QFontMetricsF(m_numberFont).horizontalAdvance(number),
                m_pageNumberPos.y()),
        number);
    m_painter.restore();
}

void ReportPages::newPage()
{
    endPage();
    ++m_page;
    startPage();
}

void ReportPages::startPage()
{
    m_y = m_top;
    m_margin = 0;
    m_emptyCellAbove = false;
    if (!m_paint || !inRange(m_page))
        return;
    if (m_pageStarted)
        m_printer->newPage();
    m_pageStarted = true;
}

void ReportPages::resumeAt(const Place &place, int page)
{
    m_fromPage = m_toPage = page;
    m_page = place.page;
    m_y = place.y;
    m_margin = place.margin;
    m_emptyCellAbove = place.emptyCellAbove;
    if (m_paint && inRange(m_page)) {
        if (m_pageStarted)
            m_printer->newPage();
        m_pageStarted = true;
    }
}

void ReportPages::closePage()
{
    if (!pastRange())
        endPage();
    m_page = m_toPage + 1; // nothing more is drawn on it
}

void ReportPages::startOver()
{
    endPage();
    m_page = 1;
    startPage();
}

void ReportPages::layOut(Text &text, qreal width) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.layout.setTextOption(option);
    text.layout.setCacheEnabled(true);
    text.layout.beginLayout();
    qreal y = 0;
    text.height = 0;
    for (;;) {
        QTextLine line = text.layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        text.height = y + line.height();
        y += lineAdvance(line);
    }
    text.layout.endLayout();
}

ReportPages::TextPtr ReportPages::label(const QString &text, qreal width)
{
    const QString key = text + QLatin1Char('\n') + QString::number(width);
    if (m_labels.size() > 512)
        m_labels.clear(); // widths that follow long values: keep only the recent ones
    std::shared_ptr<Text> &laidOut = m_labels[key];
    if (!laidOut) {
        laidOut = std::make_shared<Text>();
        laidOut->layout.setText(text);
        laidOut->layout.setFont(m_labelFont);
        layOut(*laidOut, width);
    }
    return laidOut;
}

void ReportPages::draw(const TextPtr &text, int line, QPointF at)
{
    if (!m_paint || !inRange(m_page))
        return;
    if (m_pageCopies > 1) {
        // The page is drawn once it is complete, as often as it is wanted.
        m_pageItems.append({text, line, at});
        return;
    }
    paint({text, line, at});
}

void ReportPages::paint(const Item &item)
{
    if (item.line < 0)
        item.text->layout.draw(&m_painter, item.at);
    else
        item.text->layout.lineAt(item.line).draw(&m_painter, item.at);
}

void ReportPages::addHeading(const QString &heading, bool repeated)
{
    // A section's heading is the same in every block: it is laid out once.
    std::shared_ptr<Text> text;
    if (repeated) {
        if (m_headings.size() > 64)
            m_headings.clear();
        text = m_headings.value(heading);
    }
    if (!text) {
        text = std::make_shared<Text>();
        text->layout.setText(heading);
        text->layout.setFont(m_headingFont);
        layOut(*text, m_width);
        if (repeated)
            m_headings.insert(heading, text);
    }
    const Text &laidOut = *text;

    // A rich-text document lets a heading that follows a table whose last cell is empty
    // take that cell's place: no margin then either.
    const qreal above = m_y > m_top && !m_emptyCellAbove ? qMax(m_margin, m_headingTop) : 0;
    m_emptyCellAbove = false;
    if (m_y + above + laidOut.height > m_bottom && m_y > m_top)
        newPage();
    else
        m_y += above;
    draw(text, -1, QPointF(m_left, m_y));
    m_y += laidOut.height;
    m_margin = m_headingBottom;
}

void ReportPages::drawRow(const TextPtr &labelText, const TextPtr &valueText, qreal labelX,
                          qreal valueX)
{
    const qreal height = qMax(labelText->height, valueText->height);
    if (m_y + height <= m_bottom || m_y <= m_top + m_spacing) {
        if (m_y + height > m_bottom) {
            // Taller than a page: it goes on over the next ones, a whole line at a time.
            drawSplitRow(labelText, valueText, labelX, valueX);
            return;
        }
        draw(labelText, -1, QPointF(labelX, m_y));
        draw(valueText, -1, QPointF(valueX, m_y));
        m_y += height;
        return;
    }
    newPage();
    m_y += m_spacing;
    drawRow(labelText, valueText, labelX, valueX);
}

void ReportPages::drawSplitRow(const TextPtr &labelText, const TextPtr &valueText, qreal labelX,
                               qreal valueX)
{
    struct Line
    {
        TextPtr text;
        int index;
        qreal x;
        qreal y; // within the row
        qreal height;
    };
    QVector<Line> lines;
    const std::pair<TextPtr, qreal> cells[] = {{labelText, labelX}, {valueText, valueX}};
    for (const auto &cell : cells) {
        const QTextLayout &layout = cell.first->layout;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            lines.append({cell.first, i, cell.second, line.y(), line.height()});
        }
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line &a, const Line &b) { return a.y < b.y; });
    qreal rowTop = m_y; // where the row's top stands on the current page
    qreal bottom = m_y;
    for (const Line &line : lines) {
        if (rowTop + line.y + line.height > m_bottom && rowTop + line.y > m_top) {
            newPage();
            rowTop = m_top - line.y;
            bottom = m_top;
        }
        draw(line.text, line.index, QPointF(line.x, rowTop));
        bottom = qMax(bottom, rowTop + line.y + line.height);
    }
    m_y = bottom;
}

void ReportPages::addTable(const ReportBlock::Section &section)
{
    if (section.rows.isEmpty())
        return; // an empty table takes no room
    // Column widths as a browser gives a table of automatic width: each column at least its
    // longest word, then the room that is left shared out up to each column's widest text.
    // Each value laid out on one line first: its natural width.
    std::vector<std::shared_ptr<Text>> values;
    values.reserve(section.rows.size());
    std::vector<bool> shared(section.rows.size(), false);
    qreal widest[2] = {1, 1};
    for (const ReportBlock::Row &row : section.rows) {
        qreal &labelWidth = m_labelWidths[row.label];
        if (labelWidth == 0)
            labelWidth = naturalWidthOf(label(row.label, Unbounded)->layout);
        widest[0] = qMax(widest[0], labelWidth);
        // Short values repeat from book to book (genres, languages, formats, dates): each is
        // laid out once.
        std::shared_ptr<Text> value;
        const bool keep = row.value.size() <= ShortValue;
        if (keep) {
            if (m_values.size() > 1024)
                m_values.clear();
            value = m_values.value(row.value);
        }
        if (!value) {
            value = std::make_shared<Text>();
            value->layout.setText(row.value);
            value->layout.setFont(m_valueFont);
            layOut(*value, Unbounded);
            if (keep)
                m_values.insert(row.value, value);
        }
        shared[values.size()] = keep;
        values.push_back(value);
        widest[1] = qMax(widest[1], naturalWidthOf(value->layout));
    }
    const qreal room = m_width - 3 * m_spacing;
    qreal widths[2] = {widest[0], widest[1]};
    if (widest[0] + widest[1] > room) {
        // The longest words, found while the texts were laid out on one line.
        qreal shortest[2] = {1, 1};
        for (int i = 0; i < section.rows.size(); ++i) {
            shortest[0] = qMax(shortest[0], std::ceil(label(section.rows[i].label, Unbounded)
                                                          ->layout.minimumWidth()));
            shortest[1] = qMax(shortest[1], std::ceil(values[i]->layout.minimumWidth()));
        }
        qreal remaining = room - shortest[0] - shortest[1];
        widths[0] = shortest[0];
        widths[1] = shortest[1];
        for (qreal last = -1; remaining > 0 && remaining != last;) {
            last = remaining;
            for (int column = 0; column < 2; ++column) {
                const qreal more = qMin(widest[column] - widths[column], remaining / (2 - column));
                widths[column] += more;
                remaining -= more;
            }
        }
    }
    const qreal labelX = m_left + m_spacing;
    const qreal valueX = labelX + widths[0] + m_spacing;

    m_y += m_spacing; // a heading's margin gives way to the table's own spacing
    for (int i = 0; i < section.rows.size(); ++i) {
        std::shared_ptr<Text> value = values[i];
        if (naturalWidthOf(value->layout) > widths[1]) {
            if (shared[i]) {
                // The one-line layout stays as it is for the books to come.
                value = std::make_shared<Text>();
                value->layout.setText(section.rows[i].value);
                value->layout.setFont(m_valueFont);
            }
            layOut(*value, widths[1]);
        }
        const TextPtr laidOut = value;
        drawRow(label(section.rows[i].label, widths[0]), laidOut, labelX, valueX);
        m_y += m_spacing;
    }
    m_margin = 0;
    m_emptyCellAbove = section.rows.last().value.isEmpty();
}

void ReportPages::add(const ReportBlock &block)
{
    for (int i = 0; i < block.sections.size(); ++i) {
        const ReportBlock::Section &section = block.sections[i];
        addHeading(section.heading, i > 0);
        if (section.table)
            addTable(section);
    }
}

bool ReportPages::finish()
{
    endPage();
    return !m_painter.isActive() || m_painter.end();
}

void ReportPages::abort()
{
    if (m_painter.isActive()) {
        m_printer->abort();
        if (m_painter.isActive())
            m_painter.end();
    }
}

qreal ReportPages::pagesFilled() const
{
    if (m_page == 0)
        return 0;
    const qreal height = m_bottom - m_top;
    const qreal filled = height > 0 ? qBound<qreal>(0, (m_y - m_top) / height, 1) : 1;
    return m_page - 1 + filled;
}
