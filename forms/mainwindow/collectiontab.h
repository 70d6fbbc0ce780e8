#ifndef QUILLMERE_COLLECTIONTAB_H
#define QUILLMERE_COLLECTIONTAB_H

#include "core/books/collectiontexts.h"

#include <QObject>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QCompleter;
class QLineEdit;
class QStringListModel;
class RatingStars;

// The Collection page of the main window: its widgets <-> the book's collection fields
// (in their order, as stored), and the completion of series and shelf from the values
// the catalogue already holds, read again only when the catalogue changed.
class CollectionTab : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        QLineEdit *series;
        QLineEdit *volume;
        QLineEdit *shelf;
        QComboBox *status;
        RatingStars *rating;
        QCheckBox *wanted;
        QLineEdit *added;
    };
    CollectionTab(const Widgets &widgets, QObject *parent);

    QStringList values() const;
    // No values: the blank page of a new entry.
    void setValues(const QStringList &values);
    // A catalogue without a place for the fields shows the page disabled.
    void setAvailable(bool available);
    // The completions, when the catalogue changed since they were read.
    void refreshCompletions();
    // The status names in the language now in use.
    void retranslate();

private:
    Widgets m_widgets;
    CollectionTexts m_seriesTexts;
    CollectionTexts m_shelfTexts;
    QStringListModel *m_seriesModel;
    QStringListModel *m_shelfModel;
};

#endif
