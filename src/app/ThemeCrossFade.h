#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace quillbay {

/**
 * Makes a theme change animate: it covers the window with a picture of how it looked before
 * the change and fades that picture out, so the new colours blend in instead of jumping.
 */
class ThemeCrossFade : public QWidget
{
    Q_OBJECT

public:
    static constexpr int durationMs = 200;

    explicit ThemeCrossFade(QWidget *window);

    /** Call just before the window takes its new colours. Does nothing while it is hidden. */
    void start();
    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_before;
    qreal m_opacity = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace quillbay
