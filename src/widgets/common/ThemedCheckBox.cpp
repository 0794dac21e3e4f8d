#include "widgets/common/ThemedCheckBox.h"

#include "theme/AppTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace quillbay {

void ThemedCheckBox::setSurround(const QColor &surround)
{
    m_surround = surround;
    update();
}

void ThemedCheckBox::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const QColor surround = m_surround.isValid() ? m_surround : palette().color(QPalette::Base);
    const ThemeInks &inks = appliedInks();
    const QColor accent = inks.readableOn(palette().color(QPalette::Highlight), { surround }, markContrast);
    const QColor outline = inks.readableOn(customColors().textSecondary, { surround }, markContrast);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(indicator).adjusted(1, 1, -1, -1);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(box, 3, 3);
        QPen tick(inks.bestOn(accent), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(tick);
        QPainterPath mark;
        mark.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        mark.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        painter.drawPath(mark);
    } else {
        painter.setPen(QPen(outline, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    if (!text().isEmpty()) {
        const QRect label = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    }
    if (hasFocus()) {
        QPen focus(accent, 1, Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(indicator).adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
    }
}

} // namespace quillbay
