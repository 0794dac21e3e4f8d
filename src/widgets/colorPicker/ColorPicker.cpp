#include "widgets/colorPicker/ColorPicker.h"

#include "widgets/colorPicker/ColorPickerParts.h"
#include "widgets/colorPicker/ColorSwatch.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillbay {

ColorPicker::ColorPicker(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorPicker"));
    m_area = new SaturationValueArea(this);
    m_hue = new ColorSlider(ColorSlider::Kind::Hue, this);
    m_alpha = new ColorSlider(ColorSlider::Kind::Alpha, this);
    m_swatch = new ColorSwatch(this);
    m_swatch->setObjectName(QStringLiteral("PickedColor"));
    m_swatch->setFixedSize(36, 36);
    m_swatch->setRadius(18);

    auto *sliders = new QVBoxLayout;
    sliders->setContentsMargins(0, 0, 0, 0);
    sliders->setSpacing(6);
    sliders->addWidget(m_hue);
    sliders->addWidget(m_alpha);
    auto *below = new QHBoxLayout;
    below->setContentsMargins(0, 0, 0, 0);
    below->setSpacing(10);
    below->addWidget(m_swatch, 0, Qt::AlignVCenter);
    below->addLayout(sliders, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_area);
    column->addLayout(below);

    connect(m_area, &SaturationValueArea::picked, this, [this](qreal saturation, qreal value) {
        m_saturation = saturation;
        m_value = value;
        changed();
    });
    connect(m_hue, &ColorSlider::moved, this, [this](qreal position) {
        // The track's right end is the same red as its left end.
        m_hueDegrees = position >= 1 ? 0 : position * 360.0;
        changed();
    });
    connect(m_alpha, &ColorSlider::moved, this, [this](qreal position) {
        m_alphaValue = position;
        changed();
    });
    showState();
}

QColor ColorPicker::color() const
{
    return QColor::fromHsvF(m_hueDegrees / 360.0, m_saturation, m_value, m_alphaValue);
}

void ColorPicker::setColor(const QColor &color)
{
    const QColor hsv = color.toHsv();
    // Greys have no hue of their own: keep the one shown.
    if (hsv.hsvHueF() >= 0) {
        m_hueDegrees = hsv.hsvHueF() * 360.0;
    }
    m_saturation = hsv.hsvSaturationF();
    m_value = hsv.valueF();
    m_alphaValue = hsv.alphaF();
    showState();
}

void ColorPicker::showState()
{
    const QColor picked = color();
    m_area->setHue(m_hueDegrees);
    m_area->setSaturationValue(m_saturation, m_value);
    m_hue->setPosition(m_hueDegrees / 360.0);
    QColor opaque = picked;
    opaque.setAlpha(255);
    m_alpha->setBaseColor(opaque);
    m_alpha->setPosition(m_alphaValue);
    m_swatch->setColor(picked);
}

void ColorPicker::changed()
{
    showState();
    Q_EMIT colorChanged(color());
}

} // namespace quillbay
