#include "forms/mainwindow/collectiontab.h"

#include "core/model/collectionfields.h"
#include "forms/common/ratingstars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

namespace {

QCompleter *completer(QLineEdit *edit, QStringListModel *model)
{
    auto *completer = new QCompleter(model, edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    edit->setCompleter(completer);
    return completer;
}

// A stored number field as an index: 0 for one not set or not a number in range.
int numberOf(const QString &value, int highest)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n >= 0 && n <= highest ? n : 0;
}

QString storedNumber(int n)
{
    return n == 0 ? QString() : QString::number(n);
}

} // namespace

CollectionTab::CollectionTab(const Widgets &widgets, QObject *parent)
    : QObject(parent), m_widgets(widgets), m_seriesTexts(SeriesField), m_shelfTexts(ShelfField),
      m_seriesModel(new QStringListModel(this)), m_shelfModel(new QStringListModel(this))
{
    completer(m_widgets.series, m_seriesModel);
    completer(m_widgets.shelf, m_shelfModel);
    retranslate();
}

QStringList CollectionTab::values() const
{
    QStringList values;
    for (int field = 0; field < CollectionFieldCount; ++field) {
        switch (field) {
        case SeriesField:
            values << m_widgets.series->text();
            break;
        case VolumeField:
            values << m_widgets.volume->text();
            break;
        case ShelfField:
            values << m_widgets.shelf->text();
            break;
        case StatusField:
            values << storedNumber(qMax(0, m_widgets.status->currentIndex()));
            break;
        case RatingField:
            values << storedNumber(m_widgets.rating->value());
            break;
        case WantedField:
            values << (m_widgets.wanted->isChecked() ? QStringLiteral("1") : QString());
            break;
        case AddedField:
            values << m_widgets.added->text();
            break;
        }
    }
    return values;
}

void CollectionTab::setValues(const QStringList &values)
{
    m_widgets.series->setText(values.value(SeriesField));
    m_widgets.volume->setText(values.value(VolumeField));
    m_widgets.shelf->setText(values.value(ShelfField));
    for (QLineEdit *edit : {m_widgets.series, m_widgets.volume, m_widgets.shelf})
        edit->setCursorPosition(0);
    m_widgets.status->setCurrentIndex(numberOf(values.value(StatusField), ReadingStatusCount - 1));
    m_widgets.rating->setValue(numberOf(values.value(RatingField), HighestRating));
    const QString wanted = values.value(WantedField);
    m_widgets.wanted->setChecked(!wanted.isEmpty() && wanted != QLatin1String("0"));
    m_widgets.added->setText(values.value(AddedField));
}

void CollectionTab::setAvailable(bool available)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_widgets.series, m_widgets.volume, m_widgets.shelf, m_widgets.status,
             m_widgets.rating, m_widgets.wanted, m_widgets.added})
        widget->setEnabled(available);
}

void CollectionTab::refreshCompletions()
{
    bool changed = false;
    const QStringList series = m_seriesTexts.texts(&changed);
    if (changed)
        m_seriesModel->setStringList(series);
    const QStringList shelves = m_shelfTexts.texts(&changed);
    if (changed)
        m_shelfModel->setStringList(shelves);
}

void CollectionTab::retranslate()
{
    const int index = qMax(0, m_widgets.status->currentIndex());
    const QSignalBlocker blocker(m_widgets.status);
    m_widgets.status->clear();
    for (int status = 0; status < ReadingStatusCount; ++status)
        m_widgets.status->addItem(readingStatusText(ReadingStatus(status)));
    m_widgets.status->setCurrentIndex(index);
}
