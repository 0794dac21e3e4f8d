#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace quillbay {

/**
 * A rounded patch of one colour over a checkerboard, so that a translucent colour reads as
 * translucent, with a thin border. Clickable when `setClickable(true)`: then a left click emits
 * `clicked`.
 */
class ColorSwatch : public QWidget
{
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void setBorderColor(const QColor &color);
    void setRadius(qreal radius);
    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_color = Qt::black;
    QColor m_border = QColor(0, 0, 0, 60);
    qreal m_radius = 4;
    bool m_clickable = false;
};

/** Paints the light and dark squares that show through a translucent colour. */
void paintCheckerboard(QPainter &painter, const QRectF &area, int square = 5);

} // namespace quillbay
