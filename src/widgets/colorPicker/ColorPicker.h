#pragma once

#include <QColor>
#include <QWidget>

namespace quillbay {

class ColorSlider;
class ColorSwatch;
class SaturationValueArea;

/**
 * A hue-saturation-value colour picker: the saturation and value area (300 x 150), a hue slider
 * and an alpha slider beside a swatch of the picked colour. It shows no numbers and no hex
 * field. It keeps the hue itself, so a grey or black colour keeps the hue the user chose.
 */
class ColorPicker : public QWidget
{
    Q_OBJECT

public:
    explicit ColorPicker(QWidget *parent = nullptr);

    QColor color() const;
    /** Shows the colour without emitting `colorChanged`. */
    void setColor(const QColor &color);

    SaturationValueArea *area() const { return m_area; }
    ColorSlider *hueSlider() const { return m_hue; }
    ColorSlider *alphaSlider() const { return m_alpha; }
    ColorSwatch *swatch() const { return m_swatch; }

Q_SIGNALS:
    /** Every change the user makes, as it happens. */
    void colorChanged(QColor color);

private:
    void showState();
    void changed();

    SaturationValueArea *m_area = nullptr;
    ColorSlider *m_hue = nullptr;
    ColorSlider *m_alpha = nullptr;
    ColorSwatch *m_swatch = nullptr;
    qreal m_hueDegrees = 0;
    qreal m_saturation = 0;
    qreal m_value = 0;
    qreal m_alphaValue = 1;
};

} // namespace quillbay
