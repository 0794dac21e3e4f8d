#pragma once

#include <QWidget>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;

namespace quillbay {

/**
 * The player's desktop controls in one bar: play and pause, skip back and forward by ten
 * seconds, a seek bar, position and duration, mute and volume, and full screen. It follows the
 * player's state and drives the player; it owns neither.
 */
class VideoControls : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 skipMs = 10000;

    VideoControls(QMediaPlayer *player, QAudioOutput *audio, QWidget *parent);

    /** "m:ss" below an hour, "h:mm:ss" from an hour on. */
    static QString formatTime(qint64 ms);

Q_SIGNALS:
    void fullScreenRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *makeButton(const QString &name, const QString &glyph, const QString &toolTip);
    void connectPlayer();
    void updatePlayButton();
    void updateVolumeButton();
    void updateTimes();
    void skip(qint64 deltaMs);

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QToolButton *m_playPause = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_mute = nullptr;
    QToolButton *m_fullScreen = nullptr;
    QSlider *m_seek = nullptr;
    QSlider *m_volume = nullptr;
    QLabel *m_time = nullptr;
};

} // namespace quillbay
