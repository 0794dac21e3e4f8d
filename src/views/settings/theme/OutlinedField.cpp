#include "views/settings/theme/OutlinedField.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "widgets/common/IconGlyph.h"

namespace quillbay {

namespace {
constexpr int kLabelPixelSize = 11;
constexpr qreal kRadius = 6;
constexpr int kLabelInset = 10;

QFont labelFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(kLabelPixelSize);
    return font;
}
} // namespace

OutlinedField::OutlinedField(const QString &label, QWidget *input, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_input(input)
{
    input->setParent(this);
    input->installEventFilter(this);
    // The border is drawn here: the input itself shows no frame or fill of its own.
    input->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0px; }"));
    auto *row = new QHBoxLayout(this);
    const int half = QFontMetrics(labelFont(font())).height() / 2;
    row->setContentsMargins(12, half + 8, 12, 8);
    row->addWidget(input);
    setFocusProxy(input);
}

void OutlinedField::setColors(const QColor &outline, const QColor &focus, const QColor &labelColor)
{
    m_outline = outline;
    m_focus = focus;
    m_labelColor = labelColor;
    update();
}

void OutlinedField::watchFocusOf(QWidget *inner)
{
    m_focusWidget = inner;
    inner->installEventFilter(this);
    setFocusProxy(inner);
}

void OutlinedField::setTrailingGlyph(const QString &glyph)
{
    m_trailingGlyph = glyph;
    update();
}

void OutlinedField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = labelFont(this->font());
    const QFontMetrics metrics(font);
    const qreal top = metrics.height() / 2.0;
    const QRectF frame = QRectF(rect()).adjusted(0.5, top, -0.5, -0.5);
    const bool focused = m_input->hasFocus() || (m_focusWidget && m_focusWidget->hasFocus());

    const int gapWidth = m_label.isEmpty() ? 0 : metrics.horizontalAdvance(m_label) + 8;
    painter.save();
    if (gapWidth > 0) {
        // Leave the top edge open where the label sits.
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath gap;
        gap.addRect(QRectF(kLabelInset - 4, 0, gapWidth, top + 2));
        painter.setClipPath(outside.subtracted(gap));
    }
    painter.setPen(QPen(focused ? m_focus : m_outline, focused ? 2 : 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, kRadius, kRadius);
    painter.restore();

    if (!m_trailingGlyph.isEmpty()) {
        constexpr int size = 20;
        const QRect area = m_input->geometry();
        painter.drawPixmap(QPoint(area.right() - size + 2, area.center().y() - size / 2 + 1),
            glyphPixmap(m_trailingGlyph, m_labelColor, size));
    }
    if (gapWidth > 0) {
        painter.setFont(font);
        painter.setPen(focused ? m_focus : m_labelColor);
        painter.drawText(QRectF(kLabelInset, 0, gapWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }
}

bool OutlinedField::eventFilter(QObject *watched, QEvent *event)
{
    const bool watchedInput = watched == m_input || watched == m_focusWidget;
    if (watchedInput && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillbay
