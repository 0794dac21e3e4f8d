#pragma once

#include <QWidget>

namespace quillbay {

/**
 * The draggable strip between the board panel and the content panel. It only reports the
 * horizontal drag; whoever owns it decides what the movement resizes.
 */
class PanelDivider : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stripWidth = 8;

    explicit PanelDivider(QWidget *parent = nullptr);

Q_SIGNALS:
    void dragStarted();
    /** Horizontal movement since the last update, in logical pixels, positive to the right. */
    void dragUpdated(double dx);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_dragging = false;
    double m_lastX = 0;
};

} // namespace quillbay
