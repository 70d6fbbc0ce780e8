#ifndef QUILLMERE_LENDDIALOG_H
#define QUILLMERE_LENDDIALOG_H

#include "ui_lenddialog.h"

#include <QDialog>

#include <functional>

// Record, Lend: who takes the book, on what day (today unless changed; a calendar drops
// down) and in what condition. OK stays off until a borrower is named.
class LendDialog : public QDialog
{
    Q_OBJECT

public:
    LendDialog(const QString &title, const QStringList &borrowers, QWidget *parent = nullptr);
    ~LendDialog() override;

    QString borrower() const;
    QString dateLent() const; // ISO, YYYY-MM-DD
    QString condition() const;

    // Runs the dialog modally; tests put a runner of their own in its place, which fills
    // the fields and gives the result. An empty runner restores exec().
    using Runner = std::function<int(LendDialog *dialog)>;
    int run();
    static void setRunner(Runner runner);

public slots:
    void updateOk();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::LendDialog ui;
    QString m_title;
};

#endif
