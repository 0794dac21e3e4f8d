#include "app/StartUp.h"
#include "app/Quillbay.h"
#include "app/ThemeCrossFade.h"
#include "app/WindowLayers.h"
#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "views/workspacePanel/WorkspacePanel.h"
#include "widgets/PanelDivider.h"
#include "widgets/common/SnackBar.h"

#include <QDir>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QtTest>

using namespace quillbay;

namespace {

void drag(QWidget *widget, int fromX, int toX)
{
    const int y = widget->height() / 2;
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(fromX, y));
    // The divider moves with the panel it resizes; positions stay relative to where it began.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    QTest::mouseMove(widget, widget->mapFromGlobal(origin + QPoint(toX, y)));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->mapFromGlobal(origin + QPoint(toX, y)));
}

/**
 * The bar as the window shows it. Taken from a grab of the whole window: a grab of the bar alone
 * can draw its fade effect's cached picture at the window's offset, missing the bar.
 */
QImage barShot(SnackBar *bar)
{
    return bar->parentWidget()->grab().toImage().copy(bar->geometry());
}

// The bar's fill, near its top edge: clear of the text and of the rounded corners.
QRgb barColour(SnackBar *bar)
{
    const QImage shot = barShot(bar);
    return QColor(shot.pixel(shot.width() / 2, 2)).rgb();
}

} // namespace

/** The whole start-up road on a fresh documents folder, and the window it ends with. */
class StartUpTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;
    StartUp m_startUp;

private Q_SLOTS:
    void initTestCase()
    {
        QSignalSpy shown(&m_startUp, &StartUp::windowShown);
        launch(&m_startUp, m_startUp.run());
        QVERIFY(shown.count() == 1 || shown.wait(10000));
        QVERIFY(m_startUp.mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(m_startUp.mainWindow()));
    }

    void theFirstFrameIsAnnouncedOnce()
    {
        Quillbay *window = m_startUp.mainWindow();
        QTRY_VERIFY(window->hasPaintedFirstFrame());
        QSignalSpy painted(window, &Quillbay::firstFramePainted);
        window->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(painted.count(), 0);
    }

    void firstStartPreparesTheWorkspacesFolder()
    {
        const QString root = m_documents.workspacesFolder();
        QVERIFY(QFileInfo(Paths::join(root, "Getting Started")).isDir());
        QVERIFY(!QDir(Paths::join(root, "Getting Started")).isEmpty());
        QUILLBAY_COMPARE_GOLDEN(test::readTestFile(Paths::join(root, ".config/config.json")), "config-default.json");
        QUILLBAY_COMPARE_GOLDEN(
            test::readTestFile(Paths::join(root, ".config/themes/Dark/theme.json")), "theme-dark.json");
        QUILLBAY_COMPARE_GOLDEN(
            test::readTestFile(Paths::join(root, ".config/themes/Light/theme.json")), "theme-light.json");
        QCOMPARE(test::filesBelow(Paths::join(root, ".config")),
            (QStringList { "config.json", "themes/Dark/theme.json", "themes/Light/theme.json" }));
    }

    void windowShowsTheRowOfPanelsInOrder()
    {
        Quillbay *window = m_startUp.mainWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Quillbay"));
        auto *layer = window->findChild<MainLayer *>();
        QVERIFY(layer);
        QStringList order;
        for (int i = 0; i < layer->layout()->count(); ++i) {
            if (QWidget *panel = layer->layout()->itemAt(i)->widget()) {
                order << panel->objectName();
            }
        }
        QCOMPARE(order, (QStringList { "SideRail", "WorkspacePanel", "BoardPanel", "PanelDivider", "ContentPanel" }));
        // Dark is current: the main layer is filled with its background colour.
        QVERIFY(layer->isFilled());
    }

    void snackBarShowsServiceMessagesInTheWindow()
    {
        auto *bar = m_startUp.mainWindow()->snackBar();
        QCOMPARE(bar->duration(), SnackBar::defaultDurationMs);
        FileManager::showSnackBar(QStringLiteral("File duplicated: a_copy.md"), false);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->message(), QStringLiteral("File duplicated: a_copy.md"));
        QVERIFY(!bar->isError());
        // Once faded in, the bar is the success green.
        QTRY_COMPARE(barColour(bar), QColor::fromRgba(SnackBar::successColor).rgb());

        // The window shows messages for the bar's duration: a short one is gone long before the
        // default five seconds.
        bar->setDuration(1);
        FileManager::showSnackBar(QStringLiteral("Failed to paste any files"), true);
        QCOMPARE(bar->message(), QStringLiteral("Failed to paste any files"));
        QVERIFY(bar->isError());
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), SnackBar::defaultDurationMs - 1000);
        QCOMPARE(bar->message(), QString());
    }

    void snackBarTextTakesTheThemeTextColour_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QRgb>("fill");
        QTest::newRow("Dark, success") << "Dark" << false << SnackBar::successColor;
        QTest::newRow("Dark, error") << "Dark" << true << SnackBar::errorColor;
        QTest::newRow("Light, success") << "Light" << false << SnackBar::successColor;
        QTest::newRow("Light, error") << "Light" << true << SnackBar::errorColor;
    }

    void snackBarTextTakesTheThemeTextColour()
    {
        QFETCH(QString, theme);
        QFETCH(bool, isError);
        QFETCH(QRgb, fill);
        ThemeService &themes = ThemeService::instance();
        const ThemeModel model = themes.loadTheme(theme);
        themes.setCurrentTheme(model);
        const auto restoreDark = qScopeGuard([&themes] { themes.setCurrentTheme(themes.loadTheme("Dark")); });
        // The window's grab would show the old look fading out over the bar.
        QTRY_VERIFY(!m_startUp.mainWindow()->findChild<ThemeCrossFade *>()->isVisible());

        auto *bar = m_startUp.mainWindow()->snackBar();
        bar->setDuration(60000);
        const auto hide = qScopeGuard([bar] { bar->hide(); });
        // Full blocks, so the text has pixels in its exact colour, not only blended edges.
        FileManager::showSnackBar(QStringLiteral("Saved \u2588\u2588\u2588\u2588"), isError);
        QTRY_COMPARE(barColour(bar), QColor::fromRgba(fill).rgb());
        QCOMPARE(bar->textColor(), QColor::fromRgba(model.textPrimary));

        const QImage shot = barShot(bar);
        int inTextColour = 0;
        int white = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = shot.pixel(x, y) | 0xFF000000u;
                inTextColour += pixel == (model.textPrimary | 0xFF000000u) ? 1 : 0;
                white += pixel == 0xFFFFFFFFu ? 1 : 0;
            }
        }
        QVERIFY2(inTextColour > 20, qPrintable(QString::number(inTextColour)));
        QCOMPARE(white, 0);
    }

    void dividerDragResizesTheWorkspacePanelWithinBounds()
    {
        auto *divider = m_startUp.mainWindow()->findChild<PanelDivider *>();
        auto *panel = m_startUp.mainWindow()->findChild<WorkspacePanel *>();
        QCOMPARE(panel->width(), 250);
        drag(divider, 4, 64);
        QTRY_COMPARE(panel->width(), 310);
        drag(divider, 4, 2004);
        QTRY_COMPARE(panel->width(), 500);
        drag(divider, 4, -2000);
        QTRY_COMPARE(panel->width(), 200);
    }

    void themeChangesRedrawTheWindow()
    {
        ThemeService &themes = ThemeService::instance();
        auto *layer = m_startUp.mainWindow()->findChild<MainLayer *>();
        const ThemeModel light = themes.loadTheme(QStringLiteral("Light"));
        themes.setCurrentTheme(light);
        QCOMPARE(m_startUp.mainWindow()->theme().name, QStringLiteral("Light"));
        // The change blends in: the old look fades out over the new one, then gets out of the way.
        auto *fade = m_startUp.mainWindow()->findChild<ThemeCrossFade *>();
        QVERIFY(fade->isRunning());
        QVERIFY(fade->isVisible());
        QTRY_VERIFY(!fade->isVisible());
        const QImage shot = layer->grab().toImage();
        QCOMPARE(shot.pixel(2, 2), light.background);

        // A theme that names a picture whose file is gone: no picture, and the main layer clear.
        ThemeModel missing = light;
        missing.name = QStringLiteral("Missing Picture");
        missing.backgroundImagePath = QStringLiteral("background_image");
        themes.saveTheme(missing);
        themes.setCurrentTheme(missing);
        QVERIFY(!layer->isFilled());
        QVERIFY(!m_startUp.mainWindow()->findChild<BackgroundImageLayer *>()->hasImage());

        themes.setCurrentTheme(themes.loadTheme(QStringLiteral("Dark")));
        QVERIFY(layer->isFilled());
    }

    void replacedBackgroundPictureShowsAtTheNextRedraw()
    {
        ThemeService &themes = ThemeService::instance();
        auto *background = m_startUp.mainWindow()->findChild<BackgroundImageLayer *>();
        const QString picture = Paths::join(m_documents.path(), "picture.png");

        QImage white(40, 40, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(picture));
        ThemeModel pictured = themes.loadTheme(QStringLiteral("Dark"));
        pictured.name = QStringLiteral("Pictured");
        themes.saveTheme(pictured);
        themes.setCurrentTheme(pictured);
        themes.setBackgroundImage(themes.currentTheme(), picture);
        QVERIFY(background->hasImage());
        // White darkened by the theme's background colour is that colour.
        QCOMPARE(background->grab().toImage().pixel(5, 5) | 0xFF000000u, pictured.background | 0xFF000000u);

        // Replace the file on disk; switching themes away and back must show the new one.
        QImage black(40, 40, QImage::Format_RGB32);
        black.fill(Qt::black);
        const QString stored = themes.getBackgroundImageFile(themes.currentTheme());
        QVERIFY(black.save(stored, "PNG"));
        const ThemeModel withPicture = themes.currentTheme();
        themes.setCurrentTheme(themes.loadTheme(QStringLiteral("Dark")));
        themes.setCurrentTheme(withPicture);
        QCOMPARE(background->grab().toImage().pixel(5, 5) | 0xFF000000u, 0xFF000000u);
        themes.setCurrentTheme(themes.loadTheme(QStringLiteral("Dark")));
    }
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
