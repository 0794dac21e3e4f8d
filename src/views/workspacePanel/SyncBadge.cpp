#include "views/workspacePanel/SyncBadge.h"

#include "widgets/common/IconGlyph.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace quillbay {

namespace {
constexpr int kHeight = 22;
constexpr int kPaddingX = 8;
constexpr int kGap = 5;
constexpr qreal kRadius = 6;
constexpr qreal kFillOpacity = 0.20;
// A little stronger under the pointer, so the box reads as something to tap.
constexpr qreal kHoverFillOpacity = 0.30;
constexpr int kRingSize = 11;
constexpr int kTurnMilliseconds = 900;
} // namespace

SyncBadge::SyncBadge(QWidget *parent)
    : QAbstractButton(parent)
    , m_color(Qt::gray)
{
    setObjectName(QStringLiteral("SyncBadge"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setToolTip(QStringLiteral("Sync now"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(kTurnMilliseconds);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void SyncBadge::setStatus(const QString &text, const QColor &color, bool syncing)
{
    const bool resized = text != this->text();
    setText(text);
    m_color = color;
    if (syncing != m_syncing) {
        m_syncing = syncing;
        // The ring turns only while it shows: nothing ticks for a badge at rest.
        if (syncing) {
            m_turn->start();
        } else {
            m_turn->stop();
        }
    }
    if (resized) {
        updateGeometry();
    }
    update();
}

QFont SyncBadge::textFont() const
{
    QFont font = this->font();
    font.setPixelSize(textPixelSize);
    font.setWeight(QFont::Medium);
    return font;
}

QSize SyncBadge::sizeHint() const
{
    const int textWidth = QFontMetrics(textFont()).horizontalAdvance(text());
    return { kPaddingX + glyphSize + kGap + textWidth + kPaddingX, kHeight };
}

void SyncBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_color;
    fill.setAlphaF(underMouse() || isDown() ? kHoverFillOpacity : kFillOpacity);
    painter.setPen(QPen(m_color, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, kRadius, kRadius);

    const QRect glyph(kPaddingX, (height() - glyphSize) / 2, glyphSize, glyphSize);
    if (m_syncing) {
        const qreal inset = (glyphSize - kRingSize) / 2.0;
        const QRectF ring = QRectF(glyph).adjusted(inset, inset, -inset, -inset);
        QPen pen(m_color, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A three-quarter arc turning clockwise (Qt counts angles anticlockwise, in 1/16 degree).
        const int start = -static_cast<int>(m_turn->currentValue().toDouble() * 16);
        painter.drawArc(ring, start, 270 * 16);
    } else {
        painter.drawPixmap(glyph, glyphPixmap(QStringLiteral("sync"), m_color, glyphSize));
    }

    painter.setFont(textFont());
    painter.setPen(m_color);
    const QRect textRect(glyph.right() + 1 + kGap, 0, width() - glyph.right() - 1 - kGap - kPaddingX, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

void SyncBadge::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void SyncBadge::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

} // namespace quillbay
