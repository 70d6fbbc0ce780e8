#include "forms/print/reportpages.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace {

// What a fresh document lays itself out for before it meets the printer, as in
// QTextDocument::print(): the screen's resolution.
int sourceDpi(bool vertical)
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 100;
    return qRound(vertical ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX());
}

// The bottom of a laid-out piece: the end of its last table (a report's last block ends
// with one), else of its last block.
qreal contentBottom(QTextDocument &document)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    if (!frames.isEmpty())
        return layout->frameBoundingRect(frames.last()).bottom();
    return layout->blockBoundingRect(document.lastBlock()).bottom();
}

} // namespace

ReportPages::ReportPages(QPrinter *printer, bool paint) : m_printer(printer), m_paint(paint) {}

ReportPages::~ReportPages()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool ReportPages::begin()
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

    const int sourceDpiX = sourceDpi(false);
    const int sourceDpiY = sourceDpi(true);
    const qreal dpiScaleX = qreal(m_printer->logicalDpiX()) / sourceDpiX;
    const qreal dpiScaleY = qreal(m_printer->logicalDpiY()) / sourceDpiY;
    // 2 cm margins, in the document's units; the layout scales them to the printer.
    m_horizontalMargin = int((2 / 2.54) * sourceDpiX);
    m_verticalMargin = int((2 / 2.54) * sourceDpiY);
    m_body = QRectF(0, 0, m_printer->width(), m_printer->height());
    QTextDocument sample;
    m_pageNumberPos = QPointF(m_body.width() - m_horizontalMargin * dpiScaleX,
                              m_body.height() - m_verticalMargin * dpiScaleY +
                                  QFontMetrics(sample.defaultFont(), m_printer).ascent() +
                                  5 * m_printer->logicalDpiY() / 72.0);

    m_fromPage = m_printer->fromPage();
    m_toPage = m_printer->toPage();
    m_page = 1;
    m_pageStarted = false;
    m_carry = 0;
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

void ReportPages::startPage()
{
    if (!m_paint || !inRange(m_page))
        return;
    if (m_pageStarted)
        m_printer->newPage();
    m_pageStarted = true;
}

void ReportPages::endPage()
{
    if (!m_paint || !inRange(m_page))
        return;
    // The page number, placed and drawn as QTextDocument::print() draws it.
    m_painter.save();
    m_painter.setFont(QTextDocument().defaultFont());
    const QString number = QString::number(m_page);
    m_painter.drawText(
        qRound(m_pageNumberPos.x() - m_painter.fontMetrics().horizontalAdvance(number)),
        qRound(m_pageNumberPos.y()), number);
    m_painter.restore();
}

void ReportPages::prepare(QTextDocument &document, qreal spacer) const
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    layout->setPaintDevice(m_printer);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setLeftMargin(m_horizontalMargin);
    frame.setRightMargin(m_horizontalMargin);
    frame.setTopMargin(m_verticalMargin);
    frame.setBottomMargin(m_verticalMargin);
    document.rootFrame()->setFrameFormat(frame);
    if (spacer > 0) {
        // An empty first line as tall as the page is already filled, so the piece goes
        // on below the last one and breaks its pages where one whole document would.
        QTextCursor cursor(&document);
        cursor.insertBlock();
        cursor.movePosition(QTextCursor::Start);
        QTextBlockFormat format;
        format.setLineHeight(spacer, QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(format);
    }
    document.setPageSize(m_body.size());
}

void ReportPages::paintPage(QTextDocument &document, int index)
{
    if (!m_paint || !inRange(m_page))
        return;
    // As QTextDocument::print() paints a page of the document.
    m_painter.save();
    m_painter.translate(m_body.left(), m_body.top() - index * m_body.height());
    const QRectF view(0, index * m_body.height(), m_body.width(), m_body.height());
    QAbstractTextDocumentLayout::PaintContext context;
    m_painter.setClipRect(view);
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&m_painter, context);
    m_painter.restore();
}

void ReportPages::add(const QString &html)
{
    const qreal pageHeight = m_body.height();
    QTextDocument document;
    document.setHtml(html);
    const qreal topMargin = m_verticalMargin * (qreal(m_printer->logicalDpiY()) / sourceDpi(true));
    const qreal bottomLimit = pageHeight - topMargin - 1;
    qreal spacer = qMin(m_carry, bottomLimit) - topMargin;
    prepare(document, spacer);
    // The layout works lazily, a part at a time as the event loop turns: finish it now.
    document.documentLayout()->documentSize();
    const qreal bottom = contentBottom(document);
    const int lastPage = qMax(0, int(std::ceil(bottom / pageHeight)) - 1);
    for (int index = 0; index <= lastPage; ++index) {
        if (index > 0) {
            endPage();
            ++m_page;
            startPage();
        }
        paintPage(document, index);
    }
    m_carry = bottom - lastPage * pageHeight;
}

void ReportPages::finish()
{
    endPage();
    if (m_painter.isActive())
        m_painter.end();
}

void ReportPages::abort()
{
    if (m_painter.isActive()) {
        m_printer->abort();
        if (m_painter.isActive())
            m_painter.end();
    }
}
