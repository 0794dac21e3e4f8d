#include "views/editors/video/VideoControls.h"

#include "widgets/common/IconGlyph.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kIconSize = 24;
const QColor kForeground(0xFF, 0xFF, 0xFF);
} // namespace

VideoControls::VideoControls(QMediaPlayer *player, QAudioOutput *audio, QWidget *parent)
    : QWidget(parent)
    , m_player(player)
    , m_audio(audio)
{
    setObjectName(QStringLiteral("VideoControls"));
    setStyleSheet(QStringLiteral(
        "QToolButton { border: none; border-radius: 18px; padding: 4px; background: transparent; }"
        "QToolButton:hover { background: rgba(255, 255, 255, 40); }"
        "QLabel { color: white; font-size: 12px; background: transparent; }"
        "QSlider::groove:horizontal { height: 4px; background: rgba(255, 255, 255, 80); border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: white; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: white; width: 12px; margin: -4px 0; border-radius: 6px; }"));

    m_seek = new QSlider(Qt::Horizontal, this);
    m_seek->setObjectName(QStringLiteral("VideoSeek"));
    m_seek->setRange(0, 0);
    m_previous = makeButton(QStringLiteral("VideoPrevious"), QStringLiteral("replay_10"), QStringLiteral("Back 10 s"));
    m_playPause = makeButton(QStringLiteral("VideoPlayPause"), QStringLiteral("play_arrow"), QStringLiteral("Play"));
    m_next = makeButton(QStringLiteral("VideoNext"), QStringLiteral("forward_10"), QStringLiteral("Forward 10 s"));
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("VideoTime"));
    m_mute = makeButton(QStringLiteral("VideoMute"), QStringLiteral("volume_up"), QStringLiteral("Mute"));
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("VideoVolume"));
    m_volume->setRange(0, 100);
    m_volume->setFixedWidth(90);
    m_fullScreen
        = makeButton(QStringLiteral("VideoFullScreen"), QStringLiteral("fullscreen"), QStringLiteral("Full screen"));

    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    for (QWidget *widget : { static_cast<QWidget *>(m_previous), static_cast<QWidget *>(m_playPause),
             static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_time) }) {
        row->addWidget(widget);
    }
    row->addStretch(1);
    row->addWidget(m_mute);
    row->addWidget(m_volume);
    row->addWidget(m_fullScreen);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(2);
    layout->addWidget(m_seek);
    layout->addLayout(row);

    connectPlayer();
    updatePlayButton();
    updateVolumeButton();
    updateTimes();
}

QToolButton *VideoControls::makeButton(const QString &name, const QString &glyph, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(glyphIcon(glyph, kForeground, kIconSize));
    button->setIconSize(QSize(kIconSize, kIconSize));
    return button;
}

void VideoControls::connectPlayer()
{
    connect(m_playPause, &QToolButton::clicked, this, [this] {
        if (m_player->playbackState() == QMediaPlayer::PlayingState) {
            m_player->pause();
        } else {
            m_player->play();
        }
    });
    connect(m_previous, &QToolButton::clicked, this, [this] { skip(-skipMs); });
    connect(m_next, &QToolButton::clicked, this, [this] { skip(skipMs); });
    connect(m_fullScreen, &QToolButton::clicked, this, &VideoControls::fullScreenRequested);
    connect(m_mute, &QToolButton::clicked, this, [this] { m_audio->setMuted(!m_audio->isMuted()); });
    connect(m_seek, &QSlider::sliderMoved, this, [this](int value) { m_player->setPosition(value); });
    connect(m_seek, &QSlider::actionTriggered, this, [this] {
        // Clicks on the groove page through the video; the slider's new value is the target.
        if (!m_seek->isSliderDown()) {
            m_player->setPosition(m_seek->sliderPosition());
        }
    });
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) { m_audio->setVolume(value / 100.0f); });

    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &VideoControls::updatePlayButton);
    connect(m_player, &QMediaPlayer::positionChanged, this, &VideoControls::updateTimes);
    connect(m_player, &QMediaPlayer::durationChanged, this, &VideoControls::updateTimes);
    connect(m_audio, &QAudioOutput::volumeChanged, this, &VideoControls::updateVolumeButton);
    connect(m_audio, &QAudioOutput::mutedChanged, this, &VideoControls::updateVolumeButton);
}

void VideoControls::skip(qint64 deltaMs)
{
    const qint64 duration = m_player->duration();
    qint64 target = std::max<qint64>(0, m_player->position() + deltaMs);
    if (duration > 0) {
        target = std::min(target, duration);
    }
    m_player->setPosition(target);
}

void VideoControls::updatePlayButton()
{
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    m_playPause->setIcon(
        glyphIcon(playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"), kForeground, kIconSize));
    m_playPause->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

void VideoControls::updateVolumeButton()
{
    const int percent = qRound(m_audio->volume() * 100.0f);
    if (!m_volume->isSliderDown() && m_volume->value() != percent) {
        const QSignalBlocker blocker(m_volume);
        m_volume->setValue(percent);
    }
    const bool silent = m_audio->isMuted() || percent == 0;
    m_mute->setIcon(
        glyphIcon(silent ? QStringLiteral("volume_off") : QStringLiteral("volume_up"), kForeground, kIconSize));
    m_mute->setToolTip(m_audio->isMuted() ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
}

void VideoControls::updateTimes()
{
    const qint64 duration = m_player->duration();
    const qint64 position = m_player->position();
    m_seek->setRange(0, static_cast<int>(std::min<qint64>(duration, std::numeric_limits<int>::max())));
    if (!m_seek->isSliderDown()) {
        const QSignalBlocker blocker(m_seek);
        m_seek->setValue(static_cast<int>(std::min<qint64>(position, m_seek->maximum())));
    }
    m_time->setText(QStringLiteral("%1 / %2").arg(formatTime(position), formatTime(duration)));
}

QString VideoControls::formatTime(qint64 ms)
{
    const qint64 total = std::max<qint64>(0, ms) / 1000;
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 seconds = total % 60;
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(seconds, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

void VideoControls::paintEvent(QPaintEvent *)
{
    // A dark veil that fades upwards, so white controls read over any picture.
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
    gradient.setColorAt(0.0, QColor(0, 0, 0, 60));
    gradient.setColorAt(1.0, QColor(0, 0, 0, 200));
    painter.fillRect(rect(), gradient);
}

} // namespace quillbay
