#ifndef QUILLMERE_REPORTPAGES_H
#define QUILLMERE_REPORTPAGES_H

#include <QPainter>
#include <QRectF>
#include <QString>

class QPrinter;
class QTextDocument;

// Lays out a report a few book blocks at a time and puts the pages on a printer as they
// fill, so a report of any length needs the memory of a few pages. The pages look as
// QTextDocument::print() makes them of the whole report: 2 cm margins, the page number at
// the bottom right, and a page break moves a whole line (or a whole table row) to the next
// page instead of cutting through it. Each piece goes on below where the last one ended.
class ReportPages
{
public:
    // With `paint` false the pages are laid out and counted but nothing is drawn.
    explicit ReportPages(QPrinter *printer, bool paint = true);
    ~ReportPages();
    ReportPages(const ReportPages &) = delete;
    ReportPages &operator=(const ReportPages &) = delete;

    // Starts the first page; false when the printer cannot be painted on.
    bool begin();
    // Lays out `html`, a whole document (the report's head, some of its book blocks, its
    // end), below what came before, and prints the pages it fills.
    void add(const QString &html);
    // Ends the last page and the print job.
    void finish();
    // Ends the job without its last page number; the caller throws the output away.
    void abort();

    // Pages laid out so far, the one being filled included.
    int pageCount() const { return m_page; }
    // True once every page of the printer's page range has been printed.
    bool pastRange() const;

private:
    void prepare(QTextDocument &document, qreal spacer) const;
    bool inRange(int page) const;
    void startPage();
    void endPage();
    void paintPage(QTextDocument &document, int index);

    QPrinter *m_printer;
    bool m_paint;
    QPainter m_painter;
    QRectF m_body;
    QPointF m_pageNumberPos;
    int m_horizontalMargin = 0;
    int m_verticalMargin = 0;
    int m_fromPage = 0;
    int m_toPage = 0;
    int m_page = 0;       // the page being filled, from 1
    bool m_pageStarted = false; // whether the printer holds a page of ours yet
    qreal m_carry = 0;    // where on the current page the last piece ended
};

#endif
