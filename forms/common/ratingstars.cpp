#include "forms/common/ratingstars.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QtMath>

namespace {

// A five-pointed star filling a square of `size` at `origin`.
QPainterPath star(const QPointF &origin, qreal size)
{
    QPainterPath path;
    const QPointF centre = origin + QPointF(size / 2, size / 2 + size * 0.04);
    const qreal outer = size * 0.48;
    const qreal inner = outer * 0.42;
    for (int point = 0; point < 10; ++point) {
        const qreal radius = point % 2 == 0 ? outer : inner;
        const qreal angle = qDegreesToRadians(-90.0 + point * 36.0);
        const QPointF at = centre + QPointF(radius * qCos(angle), radius * qSin(angle));
        if (point == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    path.closeSubpath();
    return path;
}

} // namespace

RatingStars::RatingStars(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateAccessibleText();
}

void RatingStars::setValue(int value)
{
    value = qBound(0, value, Highest);
    if (value == m_value)
        return;
    m_value = value;
    updateAccessibleText();
    update();
    emit valueChanged(m_value);
}

void RatingStars::edit(int value)
{
    const int before = m_value;
    setValue(value);
    if (m_value != before)
        emit edited(m_value);
}

// The stars are as tall as a line of the widget's font, so they grow with it.
qreal RatingStars::starSize() const
{
    return qMax(8, fontMetrics().height());
}

QSize RatingStars::sizeHint() const
{
    const int size = qCeil(starSize());
    return QSize(Highest * (size + 2) + 4, size + 4);
}

QSize RatingStars::minimumSizeHint() const
{
    return sizeHint();
}

int RatingStars::starAt(const QPoint &point) const
{
    const qreal step = qMax<qreal>(1.0, (width() - 4) / qreal(Highest));
    const int index = int((point.x() - 2) / step);
    return qBound(1, index + 1, Highest);
}

void RatingStars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal step = (width() - 4) / qreal(Highest);
    const qreal size = qMin(step - 2, qreal(height() - 4));
    const QColor filled = isEnabled() ? palette().color(QPalette::Highlight)
                                      : palette().color(QPalette::Disabled, QPalette::WindowText);
    const QColor outline = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                           QPalette::WindowText);
    for (int index = 0; index < Highest; ++index) {
        const QPainterPath path =
            star(QPointF(2 + index * step + (step - size) / 2, (height() - size) / 2), size);
        painter.setPen(QPen(outline, 1.0));
        painter.setBrush(index < m_value ? QBrush(filled) : QBrush(Qt::NoBrush));
        painter.drawPath(path);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void RatingStars::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_0 + Highest && !(event->modifiers() & ~Qt::KeypadModifier)) {
        edit(key - Qt::Key_0);
        return;
    }
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Plus:
        edit(m_value + 1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Minus:
        edit(m_value - 1);
        return;
    case Qt::Key_Home:
        edit(0);
        return;
    case Qt::Key_End:
        edit(Highest);
        return;
    case Qt::Key_Space:
        edit(m_value == Highest ? 0 : m_value + 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void RatingStars::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int star = starAt(event->pos());
    edit(star == m_value ? 0 : star);
}

void RatingStars::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        updateAccessibleText();
    QWidget::changeEvent(event);
}

void RatingStars::updateAccessibleText()
{
    setAccessibleDescription(m_value == 0 ? tr("No rating")
                                          : tr("%1 of %2 stars").arg(m_value).arg(Highest));
}
