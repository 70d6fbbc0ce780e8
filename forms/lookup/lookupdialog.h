#ifndef QUILLMERE_LOOKUPDIALOG_H
#define QUILLMERE_LOOKUPDIALOG_H

#include "core/lookup/booklookup.h"
#include "ui_lookupdialog.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

class LookupClient;

// Record, Look up by ISBN: looks the book's ISBN up and shows, field by field, what the
// book holds and what the service found, each with a tick: empty fields come ticked, filled
// ones not. Apply accepts the dialog with the choice; nothing is written here.
class LookupDialog : public QDialog
{
    Q_OBJECT

public:
    // `held`: the book's fields as stored, `authors` the names of its author rows.
    LookupDialog(const QStringList &held, const QStringList &authors, LookupClient *client,
                 QWidget *parent = nullptr);

    // Once accepted: the service's name, the ticked fields with the texts found, the
    // found authors to add (when their row is ticked).
    QString service() const { return m_found.service; }
    QMap<int, QString> chosenFields() const;
    QStringList chosenAuthors() const;

    // The row of the authors in the table comes after the fields'.
    static constexpr int AuthorsRow = -1;

protected:
    void changeEvent(QEvent *event) override;

private:
    void lookedUp(const LookupOutcome &outcome);
    void showFound();
    void updateApply();
    void retranslate();

    Ui::LookupDialog ui;
    BookLookup m_lookup;
    QStringList m_held;
    QStringList m_heldAuthors;
    QStringList m_newAuthors; // found authors the book does not have yet
    FoundBook m_found;
    LookupOutcome m_outcome;
    bool m_done = false;
};

#endif
