#include "forms/lookup/lookupdialog.h"

#include "core/model/bookfields.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>

#include <algorithm>

namespace {

// A cell's text on one line: the table row stays one line high.
QString oneLine(const QString &text)
{
    return text.simplified();
}

} // namespace

LookupDialog::LookupDialog(const QStringList &held, const QStringList &authors,
                           LookupClient *client, QWidget *parent)
    : QDialog(parent), m_lookup(client), m_held(held), m_heldAuthors(authors)
{
    ui.setupUi(this);
    ui.tableWidget_Found->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ui.tableWidget_Found->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    ui.tableWidget_Found->setColumnWidth(1, 220);
    connect(ui.pushButton_Apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.pushButton_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui.tableWidget_Found, &QTableWidget::itemChanged, this, [this] { updateApply(); });
    connect(&m_lookup, &BookLookup::finished, this, &LookupDialog::lookedUp);
    retranslate();
    m_lookup.start(held.value(IsbnField));
}

void LookupDialog::lookedUp(const LookupOutcome &outcome)
{
    m_outcome = outcome;
    m_done = true;
    if (outcome.status == LookupOutcome::Found) {
        m_found = outcome.book;
        for (const QString &name : outcome.book.authors) {
            const bool held = std::any_of(m_heldAuthors.begin(), m_heldAuthors.end(),
                                          [&name](const QString &author) {
                                              return author.simplified().compare(
                                                         name.simplified(), Qt::CaseInsensitive)
                                                     == 0;
                                          });
            if (!held && !m_newAuthors.contains(name))
                m_newAuthors << name;
        }
        showFound();
    }
    retranslate();
    updateApply();
}

// A row per field the service gave and one for the authors it named that the book lacks.
void LookupDialog::showFound()
{
    QTableWidget *table = ui.tableWidget_Found;
    const QSignalBlocker blocker(table);
    table->setRowCount(0);
    auto addRow = [table](int field, const QString &caption, const QString &held,
                          const QString &found) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto *name = new QTableWidgetItem(caption);
        name->setData(Qt::UserRole, field);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        name->setCheckState(held.trimmed().isEmpty() ? Qt::Checked : Qt::Unchecked);
        table->setItem(row, 0, name);
        auto *was = new QTableWidgetItem(oneLine(held));
        was->setToolTip(held);
        was->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, 1, was);
        auto *now = new QTableWidgetItem(oneLine(found));
        now->setToolTip(found);
        now->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, 2, now);
    };
    for (int field = 0; field < BookFieldCount; ++field) {
        if (m_found.fields.contains(field))
            addRow(field, bookFieldCaption(field), m_held.value(field), m_found.fields.value(field));
    }
    if (!m_newAuthors.isEmpty())
        addRow(AuthorsRow, QCoreApplication::translate("BookFields", DetailSchemas[AuthorsTable].name),
               m_heldAuthors.join(QLatin1String("; ")), m_newAuthors.join(QLatin1String("; ")));
}

QMap<int, QString> LookupDialog::chosenFields() const
{
    QMap<int, QString> chosen;
    const QTableWidget *table = ui.tableWidget_Found;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, 0);
        const int field = item->data(Qt::UserRole).toInt();
        if (field != AuthorsRow && item->checkState() == Qt::Checked)
            chosen.insert(field, m_found.fields.value(field));
    }
    return chosen;
}

QStringList LookupDialog::chosenAuthors() const
{
    const QTableWidget *table = ui.tableWidget_Found;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, 0);
        if (item->data(Qt::UserRole).toInt() == AuthorsRow)
            return item->checkState() == Qt::Checked ? m_newAuthors : QStringList();
    }
    return QStringList();
}

void LookupDialog::updateApply()
{
    ui.pushButton_Apply->setEnabled(!chosenFields().isEmpty() || !chosenAuthors().isEmpty());
}

void LookupDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        retranslate();
        if (m_outcome.status == LookupOutcome::Found)
            showFound();
    }
    QDialog::changeEvent(event);
}

void LookupDialog::retranslate()
{
    const QString isbn = m_held.value(IsbnField).trimmed();
    if (!m_done) {
        ui.label_Status->setText(tr("Looking up the ISBN %1\u2026").arg(isbn));
        return;
    }
    ui.tableWidget_Found->setVisible(m_outcome.status == LookupOutcome::Found);
    ui.label_Hint->setVisible(m_outcome.status == LookupOutcome::Found);
    switch (m_outcome.status) {
    case LookupOutcome::Found: {
        QStringList lines{tr("Found in %1 (ISBN %2).").arg(m_found.service, isbn)};
        lines += m_outcome.failures;
        ui.label_Status->setText(lines.join(QLatin1Char('\n')));
        ui.tableWidget_Found->setHorizontalHeaderItem(
            2, new QTableWidgetItem(tr("Found in %1").arg(m_found.service)));
        break;
    }
    case LookupOutcome::Off:
        ui.label_Status->setText(
            tr("%1. It can be turned on in File, Settings, Online lookup.").arg(m_outcome.text));
        break;
    case LookupOutcome::NotFound:
    case LookupOutcome::Failed:
        ui.label_Status->setText(m_outcome.text);
        break;
    }
    if (m_outcome.status != LookupOutcome::Found)
        ui.pushButton_Close->setText(tr("&Close"));
}
