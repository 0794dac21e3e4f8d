#include "views/editors/video/VideoPlayerEditor.h"

#include "platform/FileIO.h"
#include "views/editors/video/VideoControls.h"

#include <QAudioOutput>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace quillbay {

VideoPlayerEditor::VideoPlayerEditor(QString file, QWidget *parent)
    : QWidget(parent)
    , m_file(std::move(file))
    , m_player(new QMediaPlayer(this))
    , m_audio(new QAudioOutput(this))
{
    setObjectName(QStringLiteral("VideoPlayerEditor"));
    m_player->setAudioOutput(m_audio);
    buildSurface();

    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        if (error != QMediaPlayer::NoError) {
            showError(text);
        }
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia) {
            showError(m_player->errorString());
        }
    });

    m_audio->setVolume(initialVolume);
    // The player's decoder would wait in open() on a pipe, and the editor's end would wait for it.
    // A missing file goes to the player, which says so in its own words.
    if (entryKind(m_file) == EntryKind::Other) {
        showError(QStringLiteral("%1 is not a regular file").arg(m_file));
        return;
    }
    m_player->setSource(QUrl::fromLocalFile(m_file));
    m_player->play();
}

VideoPlayerEditor::~VideoPlayerEditor()
{
    // Stop before the surface goes, so the backend does not render into a destroyed output.
    m_player->stop();
    m_player->setVideoOutput(nullptr);
    m_player->setSource(QUrl());
    if (m_fullScreen) {
        delete m_surface;
    }
}

void VideoPlayerEditor::buildSurface()
{
    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("VideoSurface"));
    m_surface->setAutoFillBackground(true);
    QPalette black = m_surface->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_surface->setPalette(black);
    m_surface->installEventFilter(this);

    m_controller = new QVideoWidget(m_surface);
    m_controller->setObjectName(QStringLiteral("VideoOutput"));
    m_controller->setAspectRatioMode(Qt::KeepAspectRatio);
    m_controller->setPalette(black);
    m_controller->setAutoFillBackground(true);
    m_player->setVideoOutput(m_controller);

    m_error = new QLabel(m_surface);
    m_error->setObjectName(QStringLiteral("VideoError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #E0E0E0; font-size: 14px; background: black;"));
    m_error->hide();

    m_controls = new VideoControls(m_player, m_audio, m_surface);
    connect(m_controls, &VideoControls::fullScreenRequested, this, [this] { setFullScreen(!m_fullScreen); });

    auto *layout = new QVBoxLayout(m_surface);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_controller, 1);
    layout->addWidget(m_error, 1);
    layout->addWidget(m_controls);
}

void VideoPlayerEditor::showError(const QString &reason)
{
    const QString message = reason.isEmpty() ? QStringLiteral("Unable to play video")
                                             : QStringLiteral("Unable to play video\n%1").arg(reason);
    if (m_error->isVisible() && m_error->text() == message) {
        return;
    }
    m_error->setText(message);
    m_controller->hide();
    m_error->show();
    Q_EMIT playbackFailed(message);
}

void VideoPlayerEditor::placeSurface()
{
    if (m_fullScreen) {
        return;
    }
    // As wide as the window and 16:9, clamped to the space inside the margin, then centred.
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    const int width = std::min(window()->width(), area.width());
    const int height = std::min(width * 9 / 16, area.height());
    QRect target(0, 0, std::max(0, width), std::max(0, height));
    target.moveCenter(area.center());
    m_surface->setGeometry(target);
}

void VideoPlayerEditor::setFullScreen(bool fullScreen)
{
    if (fullScreen == m_fullScreen) {
        return;
    }
    m_fullScreen = fullScreen;
    if (fullScreen) {
        m_surface->setParent(nullptr, Qt::Window);
        m_surface->showFullScreen();
    } else {
        m_surface->setParent(this);
        m_surface->show();
        placeSurface();
    }
}

void VideoPlayerEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSurface();
}

bool VideoPlayerEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface && m_fullScreen) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            setFullScreen(false);
            return true;
        }
        if (event->type() == QEvent::Close) {
            setFullScreen(false);
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillbay
