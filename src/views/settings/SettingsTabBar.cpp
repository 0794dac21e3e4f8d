#include "views/settings/SettingsTabBar.h"

#include "theme/AppTheme.h"
#include "views/settings/DialogShape.h"
#include "views/settings/SettingsText.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace quillbay {

SettingsTabBar::SettingsTabBar(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , m_titles(titles)
{
    setObjectName(QStringLiteral("SettingsTabBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsTabBar::setSelectedIndex(int index)
{
    m_selected = index;
    update();
}

QRect SettingsTabBar::tabRect(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    // Rounded edges spread the remainder over the row, so the boxes meet without a gap.
    const int left = width() * index / count();
    const int right = width() * (index + 1) / count();
    return QRect(left, 0, right - left, height() - 1);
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
        const QRect box = tabRect(i);
        painter.setPen(SettingsText::color(this, SettingsText::Style::BodySmall));
        const QRect textBox = box.adjusted(2, 0, -2, -underline);
        painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, shownTitle(i, textBox.width()));
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

QString SettingsTabBar::shownTitle(int index, int width) const
{
    // A title too long for its share ends in an ellipsis rather than being cut at both sides;
    // the whole title shows as the tab's tool tip.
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
    return QWidget::event(event);
}

int SettingsTabBar::tabAt(QPoint position) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(position)) {
            return i;
        }
    }
    return -1;
}

void SettingsTabBar::mousePressEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    if (index >= 0) {
        Q_EMIT sectionPressed(index);
    }
    event->accept();
}

} // namespace quillbay
