#include "forms/lookup/completiondialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CompletionDialog::CompletionDialog(BookSession &session, LookupClient *client, QWidget *parent)
    : QDialog(parent), m_completion(session, client)
{
    setObjectName(QStringLiteral("CompletionDialog"));
    setWindowTitle(tr("Complete from the internet"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label_Progress"));
    m_label->setWordWrap(true);
    m_label->setMinimumWidth(420);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 0);
    m_button = new QPushButton(tr("Cancel"), this);
    m_button->setObjectName(QStringLiteral("pushButton_Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    connect(m_button, &QPushButton::clicked, this, &CompletionDialog::reject);
    connect(&m_completion, &BookCompletion::progressed, this, &CompletionDialog::progressed);
    connect(&m_completion, &BookCompletion::finished, this, &CompletionDialog::finished);
    m_label->setText(tr("Looking for the books that have an ISBN and no title\u2026"));
}

std::optional<CatalogueFailure> CompletionDialog::start()
{
    const std::optional<CatalogueFailure> failure = m_completion.start();
    if (!failure) {
        const int total = m_completion.summary().total;
        m_bar->setRange(0, std::max(1, total));
        m_bar->setValue(0);
        m_label->setText(tr("Looking up %n book(s) that have an ISBN and no title\u2026", nullptr, total));
    }
    return failure;
}

void CompletionDialog::progressed(int done, int total, const QString &isbn)
{
    m_bar->setValue(done);
    m_label->setText(tr("Looked up %1 of %2 (last: ISBN %3)").arg(done).arg(total).arg(isbn.trimmed()));
}

void CompletionDialog::finished(const BookCompletion::Summary &summary)
{
    m_finished = true;
    m_bar->setValue(m_bar->maximum());
    m_bar->hide();
    m_label->setText(summaryText(summary));
    m_button->setText(tr("Close"));
    // The summary is longer than the progress line it replaces.
    adjustSize();
    emit completed(summary);
}

QString CompletionDialog::summaryText(const BookCompletion::Summary &summary)
{
    if (summary.total == 0 && !summary.stopped)
        return tr("No book has an ISBN and no title: there is nothing to complete.");
    QStringList lines;
    if (summary.cancelled)
        lines << tr("Stopped. The books completed until then stay completed.");
    if (summary.stopped)
        lines << tr("Stopped: the catalogue could not be written (%1). The books completed "
                    "until then stay completed.")
                     .arg(summary.stopped->text.trimmed());
    lines << tr("Found and completed: %1").arg(summary.found)
          << tr("Not found: %1").arg(summary.notFound)
          << tr("Failed: %1").arg(summary.failed);
    const int left = summary.total - summary.found - summary.notFound - summary.failed;
    if (left > 0)
        lines << tr("Not looked up: %1").arg(left);
    if (!summary.failures.isEmpty())
        lines << QString() << summary.failures;
    if (summary.found > 0)
        lines << QString() << tr("Edit, Undo takes back the whole completion.");
    return lines.join(QLatin1Char('\n'));
}

void CompletionDialog::reject()
{
    if (!m_finished) {
        m_completion.cancel();
        return;
    }
    QDialog::reject();
}
