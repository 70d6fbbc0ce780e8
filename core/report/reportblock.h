#ifndef QUILLMERE_REPORTBLOCK_H
#define QUILLMERE_REPORTBLOCK_H

#include <QString>
#include <QVector>

// One book block of the report as text to lay out: the title, then each section's heading
// and its label/value rows. The report's own markup is all it understands (headings, tables
// of two-cell rows, paragraphs); any other tag is left out and its text kept. Text reads as
// a browser shows it: entities resolved, each run of blanks and line breaks one blank, none
// at the start or end of a heading or cell.
struct ReportBlock
{
    struct Row
    {
        QString label;
        QString value;
    };
    struct Section
    {
        QString heading;   // the book's title for the first section
        bool table = false; // whether a table follows the heading (it may have no rows)
        QVector<Row> rows;
    };
    QVector<Section> sections;

    // The block ReportReader::nextBlock() returned.
    static ReportBlock parse(const QString &html);
};

#endif
