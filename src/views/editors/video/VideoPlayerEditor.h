#pragma once

#include <QWidget>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QVideoWidget;

namespace quillbay {

class VideoControls;

/**
 * Plays a video file: a black surface, as wide as the window and 16:9 within the space there
 * is, with the picture fitted inside and the desktop controls below it. Playback starts at once
 * at volume 40 %. The view owns its one player and releases it, stopping playback, when it goes.
 * A file that cannot be played keeps the surface black with the reason over it.
 */
class VideoPlayerEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int margin = 8;
    static constexpr float initialVolume = 0.4f;

    explicit VideoPlayerEditor(QString file, QWidget *parent = nullptr);
    ~VideoPlayerEditor() override;

    QString file() const { return m_file; }
    QMediaPlayer *player() const { return m_player; }
    QAudioOutput *audioOutput() const { return m_audio; }
    /** The black area holding the picture and the controls. */
    QWidget *surface() const { return m_surface; }
    bool isFullScreen() const { return m_fullScreen; }
    /** Shows the surface alone on the whole screen, or returns it into the view. */
    void setFullScreen(bool fullScreen);

Q_SIGNALS:
    /** The player could not open or play the file; `message` is what the view shows. */
    void playbackFailed(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSurface();
    void placeSurface();
    void showError(const QString &reason);

    QString m_file;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QWidget *m_surface = nullptr;
    QVideoWidget *m_controller = nullptr;
    VideoControls *m_controls = nullptr;
    QLabel *m_error = nullptr;
    bool m_fullScreen = false;
};

} // namespace quillbay
