#include "views/editors/video/VideoPlayerEditor.h"
#include "common/TestSupport.h"
#include "common/TinyVideo.h"
#include "platform/VideoPlayback.h"
#include "views/editors/video/VideoControls.h"

#include <QAudioOutput>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVideoWidget>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

class VideoPlayerEditorTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    template<typename T> static T *child(QWidget &editor, const char *name)
    {
        return editor.findChild<T *>(QString::fromLatin1(name));
    }

private Q_SLOTS:
    void initTestCase() { initializeVideoPlayback(); }

    void opensWithItsControlsAtVolumeForty()
    {
        VideoPlayerEditor editor(m_dir.filePath("clip.avi"));
        editor.resize(640, 480);
        editor.show();

        QCOMPARE(editor.audioOutput()->volume(), VideoPlayerEditor::initialVolume);
        QCOMPARE(editor.player()->audioOutput(), editor.audioOutput());
        QCOMPARE(editor.player()->source(), QUrl::fromLocalFile(m_dir.filePath("clip.avi")));
        QCOMPARE(child<QSlider>(editor, "VideoVolume")->value(), 40);
        QCOMPARE(editor.player()->videoOutput(), child<QVideoWidget>(editor, "VideoOutput"));
        for (const char *name : { "VideoPlayPause", "VideoPrevious", "VideoNext", "VideoMute", "VideoFullScreen" }) {
            QVERIFY2(child<QToolButton>(editor, name) && child<QToolButton>(editor, name)->isVisible(), name);
        }
        QVERIFY(child<QSlider>(editor, "VideoSeek")->isVisible());
        QCOMPARE(child<QLabel>(editor, "VideoTime")->text(), QStringLiteral("0:00 / 0:00"));
    }

    void volumeControlsDriveTheOutput()
    {
        VideoPlayerEditor editor(m_dir.filePath("clip.avi"));
        editor.resize(640, 480);
        editor.show();
        QAudioOutput *audio = editor.audioOutput();

        auto *volume = child<QSlider>(editor, "VideoVolume");
        QTest::keyClick(volume, Qt::Key_End);
        QCOMPARE(audio->volume(), 1.0f);
        QTest::keyClick(volume, Qt::Key_Home);
        QCOMPARE(audio->volume(), 0.0f);
        QTest::keyClick(volume, Qt::Key_PageUp);
        QCOMPARE(volume->value(), volume->pageStep());
        QCOMPARE(qRound(audio->volume() * 100), volume->pageStep());

        auto *mute = child<QToolButton>(editor, "VideoMute");
        QCOMPARE(mute->toolTip(), QStringLiteral("Mute"));
        QTest::mouseClick(mute, Qt::LeftButton);
        QVERIFY(audio->isMuted());
        QCOMPARE(mute->toolTip(), QStringLiteral("Unmute"));
        QTest::mouseClick(mute, Qt::LeftButton);
        QVERIFY(!audio->isMuted());

        // A change made elsewhere shows on the slider.
        audio->setVolume(0.75f);
        QCOMPARE(volume->value(), 75);
    }

    void fullScreenTakesTheSurfaceAndEscapeReturnsIt()
    {
        VideoPlayerEditor editor(m_dir.filePath("clip.avi"));
        editor.resize(640, 480);
        editor.show();
        QWidget *surface = editor.surface();
        const QRect inView = surface->geometry();

        QTest::mouseClick(child<QToolButton>(editor, "VideoFullScreen"), Qt::LeftButton);
        QVERIFY(editor.isFullScreen());
        QVERIFY(surface->isWindow());
        QVERIFY(surface->windowState() & Qt::WindowFullScreen);

        QTest::keyClick(surface, Qt::Key_Escape);
        QVERIFY(!editor.isFullScreen());
        QCOMPARE(surface->parentWidget(), &editor);
        QVERIFY(!surface->isWindow());
        QCOMPARE(surface->geometry(), inView);
    }

    void placesASixteenByNineSurface_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        // Inside the 8-pixel margin; 784 wide gives 441 high.
        QTest::newRow("room to spare, centred") << QSize(800, 600) << QRect(8, 79, 784, 441);
        QTest::newRow("height clamped") << QSize(800, 300) << QRect(8, 8, 784, 284);
    }

    void placesASixteenByNineSurface()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        VideoPlayerEditor editor(m_dir.filePath("clip.avi"));
        editor.resize(size);
        editor.show();
        QCOMPARE(editor.surface()->geometry(), expected);
        QCOMPARE(editor.surface()->palette().color(QPalette::Window), QColor(Qt::black));
    }

    void inAWiderWindowTheSurfaceFollowsTheView()
    {
        QWidget window;
        window.resize(1000, 600);
        auto *editor = new VideoPlayerEditor(m_dir.filePath("clip.avi"), &window);
        editor->setGeometry(300, 0, 400, 600);
        window.show();
        // The window is wider than the view: the view's own width less the margin wins.
        QCOMPARE(editor->surface()->geometry(), QRect(8, 192, 384, 216));
    }

    void showsWhyAFileCannotBePlayed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a video") << QByteArray("plain text that no demuxer accepts\n").repeated(20);
    }

    void showsWhyAFileCannotBePlayed()
    {
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(content.isEmpty() ? "absent.mp4" : "text.mp4");
        if (!content.isEmpty()) {
            writeTestFile(path, content);
        }
        VideoPlayerEditor editor(path);
        editor.resize(640, 480);
        editor.show();
        auto *error = child<QLabel>(editor, "VideoError");
        QVERIFY(!error->isVisible());

        QSignalSpy failed(&editor, &VideoPlayerEditor::playbackFailed);
        QVERIFY(failed.count() > 0 || failed.wait(10000));
        QVERIFY(editor.player()->error() != QMediaPlayer::NoError
            || editor.player()->mediaStatus() == QMediaPlayer::InvalidMedia);
        QVERIFY(error->isVisible());
        QVERIFY(error->text().startsWith("Unable to play video"));
        QCOMPARE(failed.last().first().toString(), error->text());
        QVERIFY(!child<QVideoWidget>(editor, "VideoOutput")->isVisible());
        // The controls stay, so the user still sees the player.
        QVERIFY(child<QToolButton>(editor, "VideoPlayPause")->isVisible());
    }

    void playsARealVideoAndStopsWhenItGoes()
    {
        const QString path = m_dir.filePath("tiny.avi");
        QVERIFY(writeTinyVideo(path, QSize(160, 90), 60, 10));
        auto *editor = new VideoPlayerEditor(path);
        editor->resize(640, 480);
        editor->show();
        QPointer<QMediaPlayer> player = editor->player();
        QSignalSpy failed(editor, &VideoPlayerEditor::playbackFailed);

        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty() || player->position() > 0, 10000);
        if (!failed.isEmpty()) {
            const QString reason = failed.first().first().toString();
            delete editor;
            QSKIP(qPrintable("the media backend cannot play Motion-JPEG here: " + reason));
        }
        QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
        QCOMPARE(player->duration(), 6000);
        auto *time = child<QLabel>(*editor, "VideoTime");
        QTRY_VERIFY(time->text().endsWith(" / 0:06"));

        auto *playPause = child<QToolButton>(*editor, "VideoPlayPause");
        QCOMPARE(playPause->toolTip(), QStringLiteral("Pause"));
        QTest::mouseClick(playPause, Qt::LeftButton);
        QTRY_COMPARE(player->playbackState(), QMediaPlayer::PausedState);
        QCOMPARE(playPause->toolTip(), QStringLiteral("Play"));

        player->setPosition(2000);
        QTRY_COMPARE(player->position(), 2000);
        QTest::mouseClick(child<QToolButton>(*editor, "VideoNext"), Qt::LeftButton);
        QTRY_COMPARE(player->position(), 6000); // clamped at the end
        QTest::mouseClick(child<QToolButton>(*editor, "VideoPrevious"), Qt::LeftButton);
        QTRY_COMPARE(player->position(), 0);

        QTest::mouseClick(playPause, Qt::LeftButton);
        QTRY_COMPARE(player->playbackState(), QMediaPlayer::PlayingState);
        delete editor;
        QVERIFY(player.isNull());
    }

    void formatsTimes_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0:00";
        QTest::newRow("seconds") << qint64(9999) << "0:09";
        QTest::newRow("minutes") << qint64(61000) << "1:01";
        QTest::newRow("hours") << qint64(3723000) << "1:02:03";
        QTest::newRow("negative") << qint64(-5) << "0:00";
    }

    void formatsTimes()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(VideoControls::formatTime(ms), text);
    }
};

QTEST_MAIN(VideoPlayerEditorTest)
#include "VideoPlayerEditorTest.moc"
