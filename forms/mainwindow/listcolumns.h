#ifndef QUILLMERE_LISTCOLUMNS_H
#define QUILLMERE_LISTCOLUMNS_H

#include <QObject>

class QTableView;

// Keeps a books list readable at any width and font: every row one line high, texts cut
// with an ellipsis instead of wrapped, no row numbers, the id column as wide as the largest
// id, the others as wide as their captions (and a date), and the title column (the second)
// taking the rest, so it is the widest and nothing scrolls sideways. The columns are fitted
// again when the list's width, font, captions or ids change.
class ListColumns : public QObject
{
    Q_OBJECT

public:
    static constexpr int TitleColumn = 1;

    static void install(QTableView *view);

    // The height of a row: one line of the view's font, with a pixel above and below.
    static int rowHeight(const QTableView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ListColumns(QTableView *view);
    void fit();
    int idWidth() const;

    QTableView *m_view;
};

#endif
