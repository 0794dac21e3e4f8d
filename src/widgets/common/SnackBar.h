#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QTimer;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace quillbay {

/**
 * The transient message at the bottom edge of the window: a rounded bar, red for errors and green
 * otherwise, that fades in, stays for its duration and fades out. A new message replaces the one
 * showing. A click dismisses it early. It lives in the window's top layer and positions itself
 * against its parent. Its text takes the colour the window gives it (the theme's primary text).
 */
class SnackBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb errorColor = 0xFFF44336;
    static constexpr QRgb successColor = 0xFF4CAF50;
    static constexpr int defaultDurationMs = 5000;

    explicit SnackBar(QWidget *parent);

    /** Shows the message for the bar's duration, replacing any message showing. */
    void showMessage(const QString &message, bool isError);
    QString message() const;
    bool isError() const { return m_isError; }

    /** How long a message stays before it fades out; applies from the next message on. */
    void setDuration(int durationMs) { m_durationMs = durationMs; }
    int duration() const { return m_durationMs; }

    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeAtBottom();
    void fadeOut();

    QLabel *m_label = nullptr;
    QTimer *m_hideTimer = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    bool m_isError = false;
    int m_durationMs = defaultDurationMs;
    QColor m_textColor = Qt::white;
};

} // namespace quillbay
