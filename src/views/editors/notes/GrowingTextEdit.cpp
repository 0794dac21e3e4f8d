#include "views/editors/notes/GrowingTextEdit.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillbay {

GrowingTextEdit::GrowingTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextEdit::followContent);
    followContent();
}

int GrowingTextEdit::heightForText(const QString &text, const QFont &font, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const qreal lineWidth = width > 0 ? qreal(width) : qreal(1 << 24);
    qreal height = 0;
    // The field keeps one paragraph per line of the text; each is laid out on its own.
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        QTextLayout layout(text.mid(start, end < 0 ? -1 : end - start), font);
        layout.setTextOption(option);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            height += line.height();
        }
        layout.endLayout();
        if (end < 0) {
            break;
        }
        start = end + 1;
    }
    // One pixel more than the lines: a plain-text field counts its last line as shown only
    // when a pixel is left below it, and would otherwise let the text scroll by a line.
    return int(std::ceil(height)) + 1;
}

GrowingTextEdit::TextMetrics GrowingTextEdit::metricsFor(const QFont &font)
{
    const QFontMetricsF metrics(font);
    // Prose rather than the font's average glyph: spaces and narrow letters are common.
    const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog, then sleeps 42 hours.");
    return { metrics.lineSpacing(), std::max<qreal>(1, metrics.horizontalAdvance(sample) / qreal(sample.size())) };
}

int GrowingTextEdit::estimatedHeightForText(QStringView text, const TextMetrics &metrics, int width)
{
    const qsizetype perLine
        = width > 0 ? std::max<qsizetype>(1, qsizetype(qreal(width) / metrics.averageAdvance)) : qsizetype(1) << 40;
    qsizetype lines = 0;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype length = (end < 0 ? text.size() : end) - start;
        lines += std::max<qsizetype>(1, (length + perLine - 1) / perLine);
        if (end < 0) {
            break;
        }
        start = end + 1;
    }
    return int(std::ceil(qreal(lines) * metrics.lineHeight)) + 1;
}

int GrowingTextEdit::contentHeight() const
{
    return heightForText(toPlainText(), font(), viewport()->width());
}

void GrowingTextEdit::setMaximumContentHeight(int height)
{
    m_maximumContentHeight = height;
    followContent();
}

void GrowingTextEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    followContent();
}

void GrowingTextEdit::followContent()
{
    const int needed = contentHeight();
    int shown = needed;
    if (m_maximumContentHeight > 0 && needed > m_maximumContentHeight) {
        shown = m_maximumContentHeight;
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Everything fits: keep the first line at the top, whatever the field scrolled to while
        // it was growing.
        verticalScrollBar()->setValue(0);
    }
    if (height() != shown) {
        setFixedHeight(shown);
    }
    if (needed != m_lastHeight) {
        m_lastHeight = needed;
        Q_EMIT contentHeightChanged(needed);
    }
}

} // namespace quillbay
