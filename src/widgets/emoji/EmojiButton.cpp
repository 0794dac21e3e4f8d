#include "widgets/emoji/EmojiButton.h"

#include "widgets/emoji/EmojiPainting.h"

#include <QPainter>

namespace quillbay {

namespace {
constexpr int kPlainHeight = 48;
constexpr int kPlainLeftMargin = 8;
constexpr int kIconPadding = 8;
} // namespace

EmojiButton::EmojiButton(QString emoji, int emojiSize, bool plain, QWidget *parent)
    : QAbstractButton(parent)
    , m_emoji(std::move(emoji))
    , m_emojiSize(emojiSize)
    , m_plain(plain)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_emoji);
    setFixedSize(sizeHint());
}

void EmojiButton::setEmoji(const QString &emoji)
{
    if (emoji == m_emoji) {
        return;
    }
    m_emoji = emoji;
    setAccessibleName(m_emoji);
    update();
}

QSize EmojiButton::sizeHint() const
{
    if (m_plain) {
        return { kPlainLeftMargin + m_emojiSize + kPlainLeftMargin, kPlainHeight };
    }
    const int side = m_emojiSize + 2 * kIconPadding;
    return { side, side };
}

void EmojiButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRect area = rect();
    if (m_plain) {
        // The emoji's own square, after the left margin; the margin right of it balances it.
        area = QRect(kPlainLeftMargin, 0, m_emojiSize, height());
    } else if (m_hovered || isDown()) {
        QColor wash = palette().color(QPalette::WindowText);
        wash.setAlphaF(isDown() ? 0.16 : 0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawEllipse(rect());
    }
    paintEmoji(painter, area, m_emoji, m_emojiSize);
}

void EmojiButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void EmojiButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quillbay
