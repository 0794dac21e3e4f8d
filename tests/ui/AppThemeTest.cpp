#include "theme/AppTheme.h"
#include "common/TestSupport.h"
#include "models/BuiltInThemes.h"
#include "models/ThemeModel.h"
#include "platform/Paths.h"
#include "platform/desktop/SystemColorScheme.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QtTest>

using namespace quillbay;

namespace {
QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

// The colour in the middle of a button's left padding: inside its fill, clear of its text.
QColor fillOf(QPushButton &button)
{
    button.ensurePolished();
    button.resize(button.sizeHint());
    const QImage image = button.grab().toImage();
    return image.pixelColor(4, image.height() / 2);
}
} // namespace

class AppThemeTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;

    ThemeService &themes() { return ThemeService::instance(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Before any test installs a theme palette, as the window does at its first redraw.
        rememberSystemPalette();
        QVERIFY(QDir().mkpath(m_documents.workspacesFolder()));
        QCoro::waitFor(FileManager::instance().initialize());
        themes().initialize();
        QCOMPARE(themes().currentTheme(), BuiltInThemes::dark());
    }

    void darkThemeFromDark()
    {
        const ThemeData dark = AppTheme::darkTheme(ThemeService::instance().currentTheme());
        QVERIFY(dark.isDark());
        QCOMPARE(dark.pageBackground, argb(0xFF191919));
        QCOMPARE(dark.palette.color(QPalette::Window), argb(0xFF191919));
        QCOMPARE(dark.dividerColor, argb(0xFF24283B));
        QCOMPARE(dark.iconColor, argb(0xFFA2A2A2));
        QCOMPARE(dark.cardColor, argb(0xFF60648D));
        QCOMPARE(dark.filledButton.background, argb(0xFF595959));
        QCOMPARE(dark.filledButton.foreground, argb(0xFFFFFFFF));
        QCOMPARE(dark.palette.color(QPalette::Button), argb(0xFF595959));
        QCOMPARE(dark.palette.color(QPalette::ButtonText), argb(0xFFFFFFFF));
        QCOMPARE(dark.textButton.foreground, argb(0xFF9F9F9F));
        QCOMPARE(dark.outlinedButton.outline, argb(0xFF9F9F9F));
        QCOMPARE(dark.filledButton.cornerRadius, 8);
        QCOMPARE(dark.filledButton.paddingHorizontal, 16);
        QCOMPARE(dark.filledButton.paddingVertical, 8);

        const ColorScheme &scheme = dark.colorScheme;
        QCOMPARE(scheme.primary, argb(0xFF9F9F9F));
        QCOMPARE(scheme.secondary, argb(0xFF9F9F9F));
        QCOMPARE(scheme.onPrimary, argb(0xFFFFFFFF));
        QCOMPARE(scheme.onSecondary, argb(0xFF000000));
        QCOMPARE(scheme.error, argb(0xFFF7768E));
        QCOMPARE(scheme.onError, argb(0xFFFFFFFF));
        QCOMPARE(scheme.surface, argb(0xFF60648D));
        QCOMPARE(scheme.onSurface, argb(0xFFF3EFF3));
        QCOMPARE(scheme.onSurfaceVariant, argb(0xFF959595));

        QCOMPARE(dark.textPrimary, argb(0xFFF3EFF3));
        QCOMPARE(dark.textSecondary, argb(0xFF959595));
        QCOMPARE(dark.palette.color(QPalette::Text), argb(0xFFF3EFF3));
        QCOMPARE(dark.palette.color(QPalette::Base), argb(0xFF252525));
        QCOMPARE(dark.palette.color(QPalette::Highlight), argb(0xFF9F9F9F));
        // The secondary text colour falls just short on the settings' colour (4.27:1): hints take
        // the theme colour nearest to it that reads on every surface.
        QCOMPARE(dark.palette.color(QPalette::PlaceholderText), argb(0xFF9F9F9F));
        // Text on the accent: the theme's background colour reads best there.
        QCOMPARE(dark.palette.color(QPalette::HighlightedText), argb(0xFF191919));
        QCOMPARE(dark.snackBarBackground, argb(0xFF60648D));
        QCOMPARE(dark.snackBarText, argb(0xFFF3EFF3));
        QCOMPARE(dark.snackBarAction, argb(0xFF9F9F9F));
        QVERIFY(!dark.backgroundImage);
    }

    void lightThemeFromTheSameModel()
    {
        const ThemeData light = AppTheme::lightTheme(ThemeService::instance().currentTheme());
        QVERIFY(!light.isDark());
        QCOMPARE(light.filledButton.foreground, argb(0xFFF3EFF3));
        QCOMPARE(light.palette.color(QPalette::ButtonText), argb(0xFFF3EFF3));
        QCOMPARE(light.colorScheme.onPrimary, argb(0xFFF3EFF3));
        QCOMPARE(light.colorScheme.onError, argb(0xFFF44336));
        QCOMPARE(light.colorScheme.onSecondary, argb(0xFF000000));
        QCOMPARE(light.pageBackground, argb(0xFF191919));
    }

    void styleSheetPaintsTheButtons()
    {
        // Real buttons under the application style sheet: the filled fill, and none for a text button.
        const ThemeData dark = AppTheme::darkTheme(ThemeService::instance().currentTheme());
        qApp->setPalette(dark.palette);
        qApp->setStyleSheet(dark.styleSheet);

        QPushButton filled("Continue");
        QCOMPARE(fillOf(filled), argb(0xFF595959));
        QCOMPARE(filled.font().pixelSize(), 14);
        QCOMPARE(filled.font().weight(), QFont::Medium);

        QWidget page;
        page.setAutoFillBackground(true);
        page.resize(200, 80);
        auto *text = new QPushButton("Cancel", &page);
        text->setProperty("variant", "text");
        text->ensurePolished();
        text->resize(text->sizeHint());
        const QImage image = page.grab().toImage();
        QCOMPARE(image.pixelColor(4, text->height() / 2), argb(0xFF191919));

        // A theme change reaches the next style sheet.
        const ThemeData light = AppTheme::build(BuiltInThemes::light(), Brightness::Light);
        qApp->setStyleSheet(light.styleSheet);
        QPushButton lightButton("Save");
        QCOMPARE(fillOf(lightButton), argb(0xFFE7E7E7));
        qApp->setStyleSheet(QString());
    }

    void missingImageFileKeepsTheBackground()
    {
        const ThemeModel marked = BuiltInThemes::dark().copyWith(
            { .name = QStringLiteral("Marked"), .backgroundImagePath = QStringLiteral("background_image") });
        themes().saveTheme(marked);
        themes().setCurrentTheme(marked);
        QCOMPARE(themes().getBackgroundImageFile(marked), QString());

        for (const ThemeData &data : { AppTheme::darkTheme(ThemeService::instance().currentTheme()),
                 AppTheme::lightTheme(ThemeService::instance().currentTheme()) }) {
            QVERIFY(!data.backgroundImage);
            QCOMPARE(data.pageBackground, argb(0xFF191919));
            QCOMPARE(data.palette.color(QPalette::Window), argb(0xFF191919));
        }
    }

    void existingImageMakesThePageClear()
    {
        QTemporaryDir pictures;
        const QString source = Paths::join(pictures.path(), "wall.png");
        QImage(4, 4, QImage::Format_ARGB32).save(source);
        themes().setBackgroundImage(themes().currentTheme(), source);

        const ThemeModel marked = themes().currentTheme();
        const ThemeData dark = AppTheme::darkTheme(marked, themes().getBackgroundImageFile(marked));
        QVERIFY(dark.backgroundImage);
        QCOMPARE(dark.backgroundImage->imageFile,
            Paths::join(Paths::join(themes().themesFolder(), "Marked"), "background_image.png"));
        QCOMPARE(dark.backgroundImage->fit, BackgroundImageExtension::Fit::Cover);
        QCOMPARE(dark.pageBackground.alpha(), 0);
        QCOMPARE(dark.palette.color(QPalette::Window).alpha(), 0);
        // Everything else keeps the theme's colours.
        QCOMPARE(dark.filledButton.background, argb(0xFF595959));

        // A theme that names a picture whose file is not handed in draws its colour.
        QVERIFY(!AppTheme::darkTheme(marked).backgroundImage);
        themes().removeBackgroundImage(themes().currentTheme());
        const ThemeModel unmarked = themes().currentTheme();
        QVERIFY(!AppTheme::darkTheme(unmarked, themes().getBackgroundImageFile(unmarked)).backgroundImage);
        QCOMPARE(AppTheme::darkTheme(unmarked).pageBackground, argb(0xFF191919));
    }

    void customColorsAccessor()
    {
        const ThemeModel light = BuiltInThemes::light();
        setAppliedTheme(AppTheme::lightTheme(light));
        // Light's icon colour (#AAAAAA, 2.1:1 on its page) gives way to its accent, the theme colour
        // nearest to it that shows on every surface.
        const CustomColors expected { argb(0xFFFFFFFF), argb(0xD7FFFFFF), argb(0xFFF2F2F2), argb(0xFFE7E7E7),
            argb(0xFF838383), argb(0xFF6F6F6F) };
        QCOMPARE(customColors(), expected);

        // A theme without the extension falls back to the applied theme's colours.
        ThemeData bare = AppTheme::build(BuiltInThemes::dark(), Brightness::Dark);
        QVERIFY(bare.customColorsExtension);
        QCOMPARE(customColors(bare), AppTheme::createCustomColors(BuiltInThemes::dark()));
        bare.customColorsExtension.reset();
        QCOMPARE(customColors(bare), expected);

        // The theme applied last answers.
        setAppliedTheme(AppTheme::darkTheme(BuiltInThemes::dark()));
        QCOMPARE(customColors().containerColor, argb(0xFF252525));
        QCOMPARE(customColors(bare).iconColor, argb(0xFFA2A2A2));
    }

    void customColorsInterpolate_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<QColor>("expected");
        // From 0x40102030 towards 0xC0F02010, channel by channel.
        QTest::newRow("start") << 0.0 << QColor(0x10, 0x20, 0x30, 0x40);
        QTest::newRow("middle") << 0.5 << QColor(0x80, 0x20, 0x20, 0x80);
        QTest::newRow("end") << 1.0 << QColor(0xF0, 0x20, 0x10, 0xC0);
        // Easing curves overshoot: channels stop at their limits instead of becoming invalid.
        QTest::newRow("past the end") << 1.5 << QColor(0xFF, 0x20, 0x00, 0xFF);
        QTest::newRow("before the start") << -0.5 << QColor(0x00, 0x20, 0x40, 0x00);
    }

    void customColorsInterpolate()
    {
        QFETCH(double, t);
        QFETCH(QColor, expected);
        const QColor from = argb(0x40102030);
        const QColor to = argb(0xC0F02010);
        const CustomColors start { from, from, from, from, from, from };
        const CustomColors end { to, to, to, to, to, argb(0xFF000000) };
        const CustomColors mixed = start.lerp(end, t);
        for (const QColor &colour : { mixed.containerColor, mixed.containerColor1, mixed.containerColor2,
                 mixed.buttonBackgroundColor, mixed.iconColor }) {
            QVERIFY(colour.isValid());
            QCOMPARE(colour, expected);
        }
        // Each colour moves towards its own counterpart.
        QCOMPARE(mixed.textSecondary.red(), qBound(0, qRound(0x10 * (1 - t)), 255));
    }

    void followsTheSystemSetting()
    {
        QPalette darkSystem;
        darkSystem.setColor(QPalette::Window, QColor(30, 30, 30));
        darkSystem.setColor(QPalette::WindowText, QColor(230, 230, 230));
        QVERIFY(paletteIsDark(darkSystem));
        QPalette lightSystem;
        lightSystem.setColor(QPalette::Window, QColor(240, 240, 240));
        lightSystem.setColor(QPalette::WindowText, QColor(20, 20, 20));
        QVERIFY(!paletteIsDark(lightSystem));

        // The offscreen platform's palette is a light one, and the dark palettes installed by the
        // tests above do not change what the system asked for.
        QVERIFY(!systemPrefersDark());
        QVERIFY(!AppTheme::currentTheme(ThemeService::instance().currentTheme()).isDark());
        QCOMPARE(
            AppTheme::currentTheme(ThemeService::instance().currentTheme()).filledButton.foreground, argb(0xFFF3EFF3));
    }
};

QTEST_MAIN(AppThemeTest)
#include "AppThemeTest.moc"
