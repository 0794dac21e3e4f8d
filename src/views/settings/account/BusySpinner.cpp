#include "views/settings/account/BusySpinner.h"

#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace quillbay {

namespace {
constexpr int kStepDegrees = 30;
constexpr int kStepMs = 80;

void paintRing(QPainter &painter, const QRectF &area, const QColor &color, int angle)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = std::max(2.0, area.width() / 10.0);
    QPen pen(color, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring = area.adjusted(stroke, stroke, -stroke, -stroke);
    // Angles are in sixteenths of a degree, counter-clockwise: the gap turns clockwise.
    painter.drawArc(ring, -angle * 16, 270 * 16);
}
} // namespace

QIcon spinnerFrame(int size, const QColor &color, int angle)
{
    // Drawn at twice the size, like the glyphs, so it stays crisp on dense screens.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paintRing(painter, QRectF(0, 0, size * 2, size * 2), color, angle);
    }
    pixmap.setDevicePixelRatio(2.0);
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

BusySpinner::BusySpinner(int diameter, QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("BusySpinner"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(kStepMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
}

void BusySpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintRing(painter, QRectF(rect()), m_color, m_angle);
}

void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Nothing turns while nobody sees it.
    m_timer->stop();
}

} // namespace quillbay
