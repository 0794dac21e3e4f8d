#pragma once

#include <QColor>
#include <QWidget>

namespace quillbay {

/**
 * The saturation and value plane of one hue: saturation grows to the right, value upwards. A
 * press or drag moves the marker and emits `picked` with the new saturation and value (0 to 1).
 */
class SaturationValueArea : public QWidget
{
    Q_OBJECT

public:
    static constexpr int areaWidth = 300;
    static constexpr int areaHeight = 150;

    explicit SaturationValueArea(QWidget *parent = nullptr);

    void setHue(qreal hue);
    void setSaturationValue(qreal saturation, qreal value);
    qreal saturation() const { return m_saturation; }
    qreal value() const { return m_value; }
    /** Where the marker sits for the given saturation and value, in widget coordinates. */
    QPointF pointFor(qreal saturation, qreal value) const;

Q_SIGNALS:
    void picked(qreal saturation, qreal value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void pickAt(const QPointF &point);

    qreal m_hue = 0;
    qreal m_saturation = 0;
    qreal m_value = 0;
};

/**
 * A horizontal track from 0 to 1 with a round thumb: the hue circle, or the alpha of a colour
 * over a checkerboard. A press or drag moves the thumb and emits `moved`; arrow keys step by 1 %.
 */
class ColorSlider : public QWidget
{
    Q_OBJECT

public:
    enum class Kind
    {
        Hue,
        Alpha
    };

    ColorSlider(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    qreal position() const { return m_position; }
    void setPosition(qreal position);
    /** The opaque colour the alpha track fades to; unused by the hue track. */
    void setBaseColor(const QColor &color);
    /** The thumb's centre for a position, in widget coordinates. */
    QPointF pointFor(qreal position) const;

Q_SIGNALS:
    void moved(qreal position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF track() const;
    void moveTo(qreal position);

    Kind m_kind = Kind::Hue;
    qreal m_position = 0;
    QColor m_base = Qt::black;
};

} // namespace quillbay
