#include "views/editors/image/ImageViewEditor.h"
#include "common/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

class ImageViewEditorTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString makePng(const QString &name, QSize size, QColor color)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = m_dir.filePath(name);
        if (!image.save(path, "PNG")) {
            return {};
        }
        return path;
    }

    // The answer may come before anyone listens: when the background check is done at once, the
    // load goes on without waiting. So the state is asked, not the signal.
    static bool waitLoaded(ImageViewEditor &editor)
    {
        return QTest::qWaitFor([&editor] { return editor.isLoaded(); }, 5000);
    }

private Q_SLOTS:
    void fitsTheImageInsideThePadding_data()
    {
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QSize>("widgetSize");
        QTest::addColumn<QRect>("expected");
        // The area inside the padding is 200 x 100 from (8, 8).
        QTest::newRow("same shape, scaled up") << QSize(20, 10) << QSize(216, 116) << QRect(8, 8, 200, 100);
        QTest::newRow("tall, centred across") << QSize(50, 100) << QSize(216, 116) << QRect(83, 8, 50, 100);
        QTest::newRow("wide, centred down") << QSize(400, 100) << QSize(216, 116) << QRect(8, 33, 200, 50);
        QTest::newRow("large, scaled down") << QSize(1000, 1000) << QSize(216, 116) << QRect(58, 8, 100, 100);
    }

    void fitsTheImageInsideThePadding()
    {
        QFETCH(QSize, imageSize);
        QFETCH(QSize, widgetSize);
        QFETCH(QRect, expected);
        const QString path = makePng("fit.png", imageSize, Qt::red);
        QVERIFY(!path.isEmpty());
        ImageViewEditor editor(path);
        editor.resize(widgetSize);
        editor.show();
        QVERIFY(waitLoaded(editor));

        QVERIFY(editor.showsImage());
        QVERIFY(!editor.findChild<QWidget *>("ImageErrorView")->isVisible());
        QCOMPARE(editor.imageRect(), expected);
        const QImage shot = editor.grab().toImage();
        QCOMPARE(shot.pixelColor(expected.center()), QColor(Qt::red));
        QVERIFY(shot.pixelColor(QPoint(expected.left() - 1, expected.top() - 1)) != QColor(Qt::red));
        QVERIFY(shot.pixelColor(QPoint(3, 3)) != QColor(Qt::red));
    }

    void showsTheErrorViewForWhatIsNoImage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << "absent.png" << QByteArray();
        QTest::newRow("not an image") << "text.png" << QByteArray("just some text, not a picture");
        QTest::newRow("a folder") << "folder.png" << QByteArray("<folder>");
    }

    void showsTheErrorViewForWhatIsNoImage()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(name);
        if (content == "<folder>") {
            QVERIFY(QDir(m_dir.path()).mkpath(name));
        } else if (!content.isEmpty()) {
            writeTestFile(path, content);
        }
        ImageViewEditor editor(path);
        editor.resize(300, 200);
        editor.show();
        QWidget *errorView = editor.findChild<QWidget *>("ImageErrorView");
        QVERIFY(errorView->isVisible()); // also while the check has not answered yet
        QVERIFY(waitLoaded(editor));

        QVERIFY(!editor.showsImage());
        QVERIFY(editor.imageRect().isEmpty());
        QVERIFY(errorView->isVisible());
        QCOMPARE(errorView->geometry(), editor.rect());
        auto *text = editor.findChild<QLabel *>("ImageErrorText");
        QCOMPARE(text->text(), QStringLiteral("Unable to load image"));
        QCOMPARE(text->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF757575));
        QCOMPARE(text->font().pixelSize(), 12);
        auto *icon = editor.findChild<QLabel *>("ImageErrorIcon");
        QCOMPARE(icon->pixmap().deviceIndependentSize().toSize(), QSize(50, 50));

        const QImage shot = editor.grab().toImage();
        QCOMPARE(shot.pixelColor(QPoint(2, 2)), QColor::fromRgba(0xFFE0E0E0));
        // The icon is drawn in its grey somewhere in its label.
        const QImage iconShot = icon->grab().toImage();
        bool sawIconGrey = false;
        for (int y = 0; y < iconShot.height() && !sawIconGrey; ++y) {
            for (int x = 0; x < iconShot.width() && !sawIconGrey; ++x) {
                sawIconGrey = iconShot.pixelColor(x, y) == QColor::fromRgba(0xFF9E9E9E);
            }
        }
        QVERIFY(sawIconGrey);
    }

    void reloadShowsAnImageThatAppeared()
    {
        const QString path = m_dir.filePath("later.png");
        ImageViewEditor editor(path);
        editor.resize(100, 100);
        QVERIFY(waitLoaded(editor));
        QVERIFY(!editor.showsImage());

        QVERIFY(!makePng("later.png", QSize(10, 10), Qt::blue).isEmpty());
        QSignalSpy loaded(&editor, &ImageViewEditor::loaded);
        editor.reload();
        QVERIFY(waitLoaded(editor));
        QVERIFY(editor.showsImage());
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(editor.imageRect(), QRect(8, 8, 84, 84));
    }
};

QTEST_MAIN(ImageViewEditorTest)
#include "ImageViewEditorTest.moc"
