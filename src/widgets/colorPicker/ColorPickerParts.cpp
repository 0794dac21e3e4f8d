#include "widgets/colorPicker/ColorPickerParts.h"

#include "widgets/colorPicker/ColorSwatch.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillbay {

namespace {
constexpr int kSliderHeight = 18;
constexpr qreal kTrackHeight = 10;

qreal clamp01(qreal value)
{
    return std::clamp(value, 0.0, 1.0);
}

void paintThumb(QPainter &painter, const QPointF &centre, qreal radius, const QColor &fill)
{
    painter.setBrush(fill);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.drawEllipse(centre, radius + 1.5, radius + 1.5);
}
} // namespace

SaturationValueArea::SaturationValueArea(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SaturationValueArea"));
    setFixedSize(areaWidth, areaHeight);
    setCursor(Qt::CrossCursor);
}

void SaturationValueArea::setHue(qreal hue)
{
    m_hue = hue;
    update();
}

void SaturationValueArea::setSaturationValue(qreal saturation, qreal value)
{
    m_saturation = clamp01(saturation);
    m_value = clamp01(value);
    update();
}

QPointF SaturationValueArea::pointFor(qreal saturation, qreal value) const
{
    return { clamp01(saturation) * (width() - 1), (1.0 - clamp01(value)) * (height() - 1) };
}

void SaturationValueArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    painter.setClipPath(shape);

    // White to the pure hue across, then transparent to black downwards.
    QLinearGradient across(0, 0, width(), 0);
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromHsvF(m_hue / 360.0, 1, 1));
    painter.fillRect(rect(), across);
    QLinearGradient down(0, 0, 0, height());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, QColor(0, 0, 0, 255));
    painter.fillRect(rect(), down);

    painter.setClipping(false);
    paintThumb(painter, pointFor(m_saturation, m_value), 6, QColor::fromHsvF(m_hue / 360.0, m_saturation, m_value));
}

void SaturationValueArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        pickAt(event->position());
    }
}

void SaturationValueArea::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        pickAt(event->position());
    }
}

void SaturationValueArea::pickAt(const QPointF &point)
{
    const qreal saturation = clamp01(point.x() / qMax(1, width() - 1));
    const qreal value = clamp01(1.0 - point.y() / qMax(1, height() - 1));
    if (saturation == m_saturation && value == m_value) {
        return;
    }
    setSaturationValue(saturation, value);
    Q_EMIT picked(m_saturation, m_value);
}

ColorSlider::ColorSlider(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(kind == Kind::Hue ? QStringLiteral("HueSlider") : QStringLiteral("AlphaSlider"));
    setFixedHeight(kSliderHeight);
    setMinimumWidth(120);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ColorSlider::setPosition(qreal position)
{
    m_position = clamp01(position);
    update();
}

void ColorSlider::setBaseColor(const QColor &color)
{
    m_base = color;
    update();
}

QRectF ColorSlider::track() const
{
    const qreal inset = kSliderHeight / 2.0;
    return { inset, (height() - kTrackHeight) / 2.0, width() - 2 * inset, kTrackHeight };
}

QPointF ColorSlider::pointFor(qreal position) const
{
    const QRectF bar = track();
    return { bar.left() + clamp01(position) * bar.width(), bar.center().y() };
}

void ColorSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = track();
    QPainterPath shape;
    shape.addRoundedRect(bar, kTrackHeight / 2, kTrackHeight / 2);
    painter.save();
    painter.setClipPath(shape);
    QLinearGradient along(bar.left(), 0, bar.right(), 0);
    QColor thumb;
    if (m_kind == Kind::Hue) {
        for (int step = 0; step <= 6; ++step) {
            along.setColorAt(step / 6.0, QColor::fromHsvF(step == 6 ? 0 : step / 6.0, 1, 1));
        }
        thumb = QColor::fromHsvF(m_position >= 1 ? 0 : m_position, 1, 1);
    } else {
        paintCheckerboard(painter, bar, 5);
        QColor clear = m_base;
        clear.setAlpha(0);
        QColor opaque = m_base;
        opaque.setAlpha(255);
        along.setColorAt(0, clear);
        along.setColorAt(1, opaque);
        thumb = m_base;
        thumb.setAlphaF(m_position);
    }
    painter.fillRect(bar, along);
    painter.restore();
    paintThumb(painter, pointFor(m_position), kSliderHeight / 2.0 - 2, thumb);
}

void ColorSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QRectF bar = track();
        moveTo((event->position().x() - bar.left()) / bar.width());
    }
}

void ColorSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QRectF bar = track();
        moveTo((event->position().x() - bar.left()) / bar.width());
    }
}

void ColorSlider::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        moveTo(m_position + (event->key() == Qt::Key_Left ? -0.01 : 0.01));
        return;
    }
    QWidget::keyPressEvent(event);
}

void ColorSlider::moveTo(qreal position)
{
    const qreal clamped = clamp01(position);
    if (clamped == m_position) {
        return;
    }
    setPosition(clamped);
    Q_EMIT moved(m_position);
}

} // namespace quillbay
