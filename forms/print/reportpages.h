#ifndef QUILLMERE_REPORTPAGES_H
#define QUILLMERE_REPORTPAGES_H

#include "core/report/reportblock.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>

class QPrinter;
class QTextLayout;

// Lays out a report one book block at a time and puts the pages on a printer as they fill,
// so a report of any length needs the memory of a page. The pages look as the report does
// in a browser or as one rich-text document: the fonts the report's style gives its
// headings, labels and values, each section's rows in a two-column grid (labels left, values
// wrapped in what is left of the line), 2 cm margins and the page number at the bottom
// right. A page break falls between rows, or between two lines of a row taller than a page:
// never through a line.
class ReportPages
{
public:
    // With `paint` false the pages are laid out and counted but nothing is drawn.
    explicit ReportPages(QPrinter *printer, bool paint = true);
    ~ReportPages();
    ReportPages(const ReportPages &) = delete;
    ReportPages &operator=(const ReportPages &) = delete;

    // Starts the first page for a report whose head (ReportReader::head()) is `head`; false
    // when the printer cannot be painted on.
    bool begin(const QString &head);
    // Lays out one book block below what came before and prints the pages it fills.
    void add(const ReportBlock &block);
    // Prints each page `copies` times before the next one (uncollated copies); set before
    // begin().
    void setPageCopies(int copies) { m_pageCopies = qMax(1, copies); }
    // Ends the current page and starts the report over on a new page numbered 1 (the next
    // collated copy).
    void startOver();
    // Ends the last page and the print job; false when the printer refused its end.
    bool finish();
    // Ends the job without its last page number; the caller throws the output away.
    void abort();

    // Where the next block goes: enough to lay out again from there.
    struct Place
    {
        int page = 1;
        qreal y = 0;
        qreal margin = 0;
        bool emptyCellAbove = false;
    };
    Place place() const { return {m_page, m_y, m_margin, m_emptyCellAbove}; }
    // Lays out again from `place` (a place() of the same report on a printer of the same
    // page size), printing only page `page`; the blocks that follow are add()ed until
    // pastRange(), then closePage() ends the page.
    void resumeAt(const Place &place, int page);
    // Before the first resumeAt(): the page printed first takes the printer's first page.
    void keepFirstPageFree() { m_pageStarted = false; }
    void closePage();

    // Pages laid out so far, the one being filled included.
    int pageCount() const { return m_page; }
    // The same, the one being filled counted by the part of it filled.
    qreal pagesFilled() const;
    // True once every page of the printer's page range has been printed.
    bool pastRange() const;

private:
    struct Text;
    using TextPtr = std::shared_ptr<const Text>;
    // Something drawn on the page: a whole text, or one line of it (`line` from 0).
    struct Item
    {
        TextPtr text;
        int line;
        QPointF at;
    };
    void takeFonts(const QString &head);
    bool inRange(int page) const;
    void newPage();
    void startPage();
    void endPage();
    void paintPageNumber();
    // `repeated`: a section's heading, which every block has.
    void addHeading(const QString &heading, bool repeated);
    void addTable(const ReportBlock::Section &section);
    // A label's laid-out text for a column `width` wide; labels repeat, so each is kept.
    TextPtr label(const QString &text, qreal width);
    void layOut(Text &text, qreal width) const;
    void draw(const TextPtr &text, int line, QPointF at);
    void paint(const Item &item);
    void drawRow(const TextPtr &label, const TextPtr &value, qreal labelX, qreal valueX);
    void drawSplitRow(const TextPtr &label, const TextPtr &value, qreal labelX, qreal valueX);

    QPrinter *m_printer;
    bool m_paint;
    QPainter m_painter;
    QFont m_headingFont;
    QFont m_labelFont;
    QFont m_valueFont;
    QFont m_numberFont;
    QHash<QString, qreal> m_labelWidths;
    QHash<QString, std::shared_ptr<Text>> m_labels;
    QHash<QString, std::shared_ptr<Text>> m_headings;
    QHash<QString, std::shared_ptr<Text>> m_values;
    qreal m_scale = 1;   // printer pixels per pixel of the report's style
    qreal m_headingTop = 0;    // a heading's margins and a table's cell spacing, scaled
    qreal m_headingBottom = 0;
    qreal m_spacing = 0;
    qreal m_left = 0;    // the text area, in printer pixels
    qreal m_top = 0;
    qreal m_width = 0;
    qreal m_bottom = 0;
    QPointF m_pageNumberPos;
    int m_pageCopies = 1;
    QVector<Item> m_pageItems; // the page's items, while pages are repeated
    int m_fromPage = 0;
    int m_toPage = 0;
    int m_page = 0;             // the page being filled, from 1
    bool m_pageStarted = false; // whether the printer holds a page of ours yet
    qreal m_y = 0;              // where the next line goes on the current page
    qreal m_margin = 0;         // the space the last heading or table wants below it
    bool m_emptyCellAbove = false; // whether the last table ended with an empty value
};

#endif
