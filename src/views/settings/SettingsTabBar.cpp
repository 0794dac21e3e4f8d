#include "views/settings/SettingsTabBar.h"

#include "theme/AppTheme.h"
#include "views/settings/DialogShape.h"
#include "views/settings/SettingsText.h"
#include "widgets/common/IconGlyph.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace quillbay {

namespace {
// One notch of the wheel moves the row by this much.
constexpr int kWheelStep = 60;
} // namespace

SettingsTabBar::SettingsTabBar(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , m_titles(titles)
{
    setObjectName(QStringLiteral("SettingsTabBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layoutTabs();
}

void SettingsTabBar::setSelectedIndex(int index)
{
    m_selected = index;
    ensureVisible(index);
    update();
}

void SettingsTabBar::layoutTabs()
{
    const QFontMetrics metrics(SettingsText::font(font(), SettingsText::Style::BodySmall));
    QList<int> natural;
    int widest = 0;
    int sum = 0;
    for (const QString &title : m_titles) {
        const int width = metrics.horizontalAdvance(title) + 2 * titlePadding;
        natural << width;
        widest = std::max(widest, width);
        sum += width;
    }
    const int n = count();
    m_lefts.clear();
    m_widths.clear();
    if (n == 0) {
        m_total = 0;
        return;
    }
    if (widest * n <= width()) {
        // Equal shares, with the remainder spread so the boxes meet without a gap.
        for (int i = 0; i < n; ++i) {
            m_lefts << width() * i / n;
            m_widths << width() * (i + 1) / n - m_lefts.last();
        }
        m_total = width();
    } else {
        // Each title at its own width, and what is left over shared out.
        const int spare = std::max(0, width() - sum);
        int left = 0;
        for (int i = 0; i < n; ++i) {
            const int extra = spare * (i + 1) / n - spare * i / n;
            m_lefts << left;
            m_widths << natural.at(i) + extra;
            left += m_widths.last();
        }
        m_total = left;
    }
    m_offset = std::clamp(m_offset, 0, maxOffset());
}

int SettingsTabBar::maxOffset() const
{
    return std::max(0, m_total - width());
}

void SettingsTabBar::scrollTo(int offset)
{
    const int clamped = std::clamp(offset, 0, maxOffset());
    if (clamped != m_offset) {
        m_offset = clamped;
        update();
    }
}

void SettingsTabBar::ensureVisible(int index)
{
    if (index < 0 || index >= count() || maxOffset() == 0) {
        return;
    }
    // The arrows cover the edges while there is more beyond them: keep the title clear of them.
    const int left = m_lefts.at(index);
    const int right = left + m_widths.at(index);
    const int start = index == 0 ? 0 : left - arrowWidth;
    const int end = index == count() - 1 ? right : right + arrowWidth;
    if (start < m_offset) {
        scrollTo(start);
    } else if (end > m_offset + width()) {
        scrollTo(end - width());
    }
}

QRect SettingsTabBar::tabRect(int index) const
{
    if (index < 0 || index >= count() || index >= m_lefts.size()) {
        return {};
    }
    return QRect(m_lefts.at(index) - m_offset, 0, m_widths.at(index), height() - 1);
}

QRect SettingsTabBar::titleRect(int index) const
{
    const QRect box = tabRect(index);
    return box.isNull() ? box : box.adjusted(titlePadding / 2, 0, -titlePadding / 2, -underline);
}

QRect SettingsTabBar::backArrowRect() const
{
    return canScrollBack() ? QRect(0, 0, arrowWidth, height() - 1) : QRect();
}

QRect SettingsTabBar::forwardArrowRect() const
{
    return canScrollForward() ? QRect(width() - arrowWidth, 0, arrowWidth, height() - 1) : QRect();
}

void SettingsTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = SettingsText::font(this->font(), SettingsText::Style::BodySmall);
    painter.setFont(font);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(settingsDialogShape(this));
    if (m_selected >= 0 && m_selected < count()) {
        const QRect box = tabRect(m_selected);
        painter.fillRect(box, customColors().containerColor1);
        painter.fillRect(QRect(box.left(), box.bottom() - underline + 1, box.width(), underline),
            palette().color(QPalette::Highlight));
    }
    painter.restore();
    for (int i = 0; i < count(); ++i) {
        const QRect textBox = titleRect(i);
        if (!textBox.intersects(rect())) {
            continue;
        }
        painter.setPen(SettingsText::color(this, SettingsText::Style::BodySmall));
        painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, shownTitle(i, textBox.width()));
    }
    paintArrow(painter, backArrowRect(), false);
    paintArrow(painter, forwardArrowRect(), true);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void SettingsTabBar::paintArrow(QPainter &painter, const QRect &box, bool forward) const
{
    if (box.isNull()) {
        return;
    }
    // The arrow sits on the dialog's own colour, so the titles it covers do not show through.
    painter.save();
    painter.setClipPath(settingsDialogShape(this));
    painter.fillRect(box, customColors().containerColor2);
    painter.restore();
    const int size = 20;
    const QPixmap glyph = glyphPixmap(forward ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"),
        palette().color(QPalette::WindowText), size);
    painter.drawPixmap(QRect(box.center().x() - size / 2 + 1, box.center().y() - size / 2, size, size), glyph);
}

QString SettingsTabBar::shownTitle(int index, int width) const
{
    // Boxes are as wide as their titles, so this only cuts a title that is longer than the
    // whole bar; the tab's tool tip shows it whole then.
    const QFontMetrics metrics(SettingsText::font(font(), SettingsText::Style::BodySmall));
    return metrics.elidedText(m_titles.at(index), Qt::ElideRight, width);
}

bool SettingsTabBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = tabAt(help->pos());
        if (index >= 0) {
            QToolTip::showText(help->globalPos(), m_titles.at(index), this, tabRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    if (event->type() == QEvent::FontChange) {
        layoutTabs();
    }
    return QWidget::event(event);
}

int SettingsTabBar::tabAt(QPoint position) const
{
    if (backArrowRect().contains(position) || forwardArrowRect().contains(position)) {
        return -1;
    }
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(position)) {
            return i;
        }
    }
    return -1;
}

void SettingsTabBar::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    // An arrow moves the row by most of its width, keeping a little of what was in sight.
    const int page = std::max(arrowWidth, width() - 3 * arrowWidth);
    if (backArrowRect().contains(position)) {
        scrollTo(m_offset - page);
    } else if (forwardArrowRect().contains(position)) {
        scrollTo(m_offset + page);
    } else {
        const int index = tabAt(position);
        if (index >= 0) {
            Q_EMIT sectionPressed(index);
        }
    }
    event->accept();
}

void SettingsTabBar::wheelEvent(QWheelEvent *event)
{
    if (maxOffset() == 0) {
        event->ignore();
        return;
    }
    // A touchpad sends pixels; a wheel sends notches of 120. Either direction scrolls the row.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    int step = 0;
    if (!pixels.isNull()) {
        step = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    } else {
        const int notches = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
        step = notches * kWheelStep / 120;
    }
    scrollTo(m_offset - step);
    event->accept();
}

void SettingsTabBar::resizeEvent(QResizeEvent *)
{
    layoutTabs();
    ensureVisible(m_selected);
}

void SettingsTabBar::showEvent(QShowEvent *)
{
    layoutTabs();
    ensureVisible(m_selected);
}

} // namespace quillbay
