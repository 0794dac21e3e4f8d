#include "widgets/emoji/EmojiGrid.h"

#include "widgets/emoji/EmojiPainting.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace quillbay {

namespace {
constexpr qreal kTileRadius = 8;
constexpr int kCrossFontSize = 28;
const QString kCross = QStringLiteral("\u00D7");
} // namespace

EmojiGrid::EmojiGrid(QString current, QWidget *parent)
    : QWidget(parent)
    , m_current(std::move(current))
{
    setObjectName(QStringLiteral("EmojiGrid"));
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EmojiGrid::setEmojis(const QStringList &emojis)
{
    m_emojis = emojis;
    m_pressed = -1;
    m_hovered = -1;
    updateGeometry();
    update();
}

QString EmojiGrid::tileEmoji(int index) const
{
    return index <= 0 || index > m_emojis.size() ? QString() : m_emojis.at(index - 1);
}

int EmojiGrid::columnsFor(int width) const
{
    return std::max(1, (width + spacing) / (tileSize + spacing));
}

int EmojiGrid::leftOffset() const
{
    // The rows are centred, so the space a partial column would need is shared by both sides.
    const int columns = columnsFor(width());
    return std::max(0, (width() - (columns * (tileSize + spacing) - spacing)) / 2);
}

QRect EmojiGrid::tileRect(int index) const
{
    const int columns = columnsFor(width());
    return { leftOffset() + (index % columns) * (tileSize + spacing), (index / columns) * (tileSize + spacing),
        tileSize, tileSize };
}

int EmojiGrid::tileAt(const QPoint &point) const
{
    const int x = point.x() - leftOffset();
    if (x < 0 || point.y() < 0) {
        return -1;
    }
    const int columns = columnsFor(width());
    const int column = x / (tileSize + spacing);
    const int row = point.y() / (tileSize + spacing);
    const int index = row * columns + column;
    if (column >= columns || index >= tileCount() || !tileRect(index).contains(point)) {
        return -1;
    }
    return index;
}

int EmojiGrid::heightForWidth(int width) const
{
    const int columns = columnsFor(width);
    const int rows = (tileCount() + columns - 1) / columns;
    return rows * tileSize + (rows - 1) * spacing;
}

QSize EmojiGrid::sizeHint() const
{
    const int width = 7 * tileSize + 6 * spacing;
    return { width, heightForWidth(width) };
}

void EmojiGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor text = palette().color(QPalette::WindowText);
    for (int index = 0; index < tileCount(); ++index) {
        const QRect tile = tileRect(index);
        if (!event->rect().intersects(tile)) {
            continue;
        }
        const QString emoji = tileEmoji(index);
        QColor fill;
        if (index == 0 && m_current.isEmpty()) {
            fill = accent;
        } else if (index > 0 && emoji == m_current) {
            fill = accent;
            fill.setAlphaF(0.2);
        } else if (index == m_hovered) {
            fill = text;
            fill.setAlphaF(0.08);
        }
        if (fill.isValid()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(tile), kTileRadius, kTileRadius);
        }
        if (index == 0) {
            QFont font = this->font();
            font.setPixelSize(kCrossFontSize);
            painter.setFont(font);
            painter.setPen(m_current.isEmpty() ? palette().color(QPalette::HighlightedText) : text);
            painter.drawText(tile, Qt::AlignCenter, kCross);
        } else {
            paintEmoji(painter, tile, emoji, emojiSize);
        }
    }
}

void EmojiGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? tileAt(event->position().toPoint()) : -1;
    event->accept();
}

void EmojiGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int released = tileAt(event->position().toPoint());
    const int pressed = m_pressed;
    m_pressed = -1;
    event->accept();
    if (event->button() == Qt::LeftButton && pressed >= 0 && pressed == released) {
        Q_EMIT chosen(tileEmoji(released));
    }
}

void EmojiGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = tileAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void EmojiGrid::leaveEvent(QEvent *)
{
    m_hovered = -1;
    update();
}

} // namespace quillbay
