#pragma once

#include <QWidget>

namespace quillbay {

/**
 * The 24 × 24 grip in the settings dialog's bottom-right corner: a grey drag-handle glyph of
 * size 18 under the diagonal resize cursor. Dragging it reports each movement of the pointer.
 */
class SettingsResizeHandle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 24;
    static constexpr int glyphSize = 18;

    explicit SettingsResizeHandle(QWidget *parent = nullptr);

Q_SIGNALS:
    /** The pointer moved by `delta` (in screen pixels) since the last report while dragging. */
    void dragged(QPoint delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint m_last;
    bool m_dragging = false;
};

} // namespace quillbay
