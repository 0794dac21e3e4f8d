#pragma once

#include <QColor>
#include <QWidget>

namespace quillbay {

/**
 * An outlined input: a rounded border around one input widget with its label sitting in a gap
 * of the top edge. The border takes the accent colour while the input has the keyboard.
 */
class OutlinedField : public QWidget
{
    Q_OBJECT

public:
    OutlinedField(const QString &label, QWidget *input, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QWidget *input() const { return m_input; }
    void setColors(const QColor &outline, const QColor &focus, const QColor &labelColor);
    /** Draws the focused border also while `inner`, a widget inside the input, has the keyboard. */
    void watchFocusOf(QWidget *inner);
    /** A glyph drawn at the right end, under the input (a drop-down's arrow). */
    void setTrailingGlyph(const QString &glyph);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_label;
    QString m_trailingGlyph;
    QWidget *m_input = nullptr;
    QWidget *m_focusWidget = nullptr;
    QColor m_outline = QColor(128, 128, 128);
    QColor m_focus = QColor(128, 128, 128);
    QColor m_labelColor = QColor(128, 128, 128);
};

} // namespace quillbay
