#ifndef QUILLMERE_COMPLETIONDIALOG_H
#define QUILLMERE_COMPLETIONDIALOG_H

#include "core/completion/bookcompletion.h"

#include <QDialog>

class BookSession;
class LookupClient;
class QLabel;
class QProgressBar;
class QPushButton;

// Catalogue, Complete from the internet: the books that have an ISBN and no title, looked
// up one after another with a bar and Cancel, then what came of them (found, not found,
// failed) in the same window.
class CompletionDialog : public QDialog
{
    Q_OBJECT

public:
    CompletionDialog(BookSession &session, LookupClient *client, QWidget *parent = nullptr);

    // Starts on the books; the catalogue's failure when they cannot be read (the dialog
    // then shows nothing and may go).
    std::optional<CatalogueFailure> start();
    const BookCompletion::Summary &summary() const { return m_completion.summary(); }
    bool isFinished() const { return m_finished; }

    static QString summaryText(const BookCompletion::Summary &summary);

public slots:
    // Cancel stops the lookups (what was completed stays); once finished it closes.
    void reject() override;

signals:
    // The books completed are written; the window shows them.
    void completed(const BookCompletion::Summary &summary);

private:
    void progressed(int done, int total, const QString &isbn);
    void finished(const BookCompletion::Summary &summary);

    BookCompletion m_completion;
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_button;
    bool m_finished = false;
};

#endif
