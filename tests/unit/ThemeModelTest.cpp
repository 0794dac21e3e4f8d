#include "models/ThemeModel.h"
#include "models/BuiltInThemes.h"
#include "platform/Exception.h"

#include <QtTest>

using namespace quillbay;

namespace {
const char *const DarkJson
    = R"({"name":"Dark","isDark":true,"primary":4288651167,"background":4279834905,"backgroundImagePath":null,)"
      R"("surface":4284507277,"surfaceVariant":4280559675,"textPrimary":4294176755,"textSecondary":4287993237,)"
      R"("textDisabled":4283850633,"iconColor":4288848546,"containerColor":4280624421,"containerColor1":4281216558,)"
      R"("containerColor2":4281479730,"buttonBackgroundColor":4284045657,"error":4294407822,"success":4288597610,)"
      R"("warning":4292915048,"info":4286227191})";

const QStringList Keys = { "name", "isDark", "primary", "background", "backgroundImagePath", "surface",
    "surfaceVariant", "textPrimary", "textSecondary", "textDisabled", "iconColor", "containerColor", "containerColor1",
    "containerColor2", "buttonBackgroundColor", "error", "success", "warning", "info" };
} // namespace

class ThemeModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void darkThemeFileForm()
    {
        QCOMPARE(dumpJson(BuiltInThemes::dark().toJson()), QByteArray(DarkJson));
        QCOMPARE(ThemeModel::fromJson(parseJson(DarkJson)), BuiltInThemes::dark());
    }

    void keysInFieldOrder()
    {
        QStringList keys;
        const Json json = BuiltInThemes::light().toJson();
        for (const auto &item : json.items()) {
            keys << QString::fromStdString(item.key());
        }
        QCOMPARE(keys, Keys);
    }

    void roundTripKeepsEveryField()
    {
        ThemeModel theme = BuiltInThemes::light().copyWith(
            { .name = QStringLiteral("Été"), .backgroundImagePath = QStringLiteral("background_image.png") });
        const ThemeModel back = ThemeModel::fromJson(parseJson(dumpJson(theme.toJson())));
        QCOMPARE(back, theme);
        QCOMPARE(back.backgroundImagePath, std::optional<QString>("background_image.png"));
        // Colours keep their alpha byte: the light theme's second container is translucent.
        QCOMPARE(qAlpha(back.containerColor1), 0xD7);
        QCOMPARE(qRed(back.containerColor1), 0xFF);
        QCOMPARE(back.containerColor1, 0xD7FFFFFFu);
    }

    void everyKeyIsRequired_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : Keys) {
            QTest::newRow(qPrintable(key)) << key;
        }
    }

    void everyKeyIsRequired()
    {
        QFETCH(QString, key);
        Json json = BuiltInThemes::dark().toJson();
        json.erase(key.toStdString());
        try {
            ThemeModel::fromJson(json);
            QFAIL("a theme without this key should not load");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), "Invalid theme: " + key + " is missing");
        }
    }

    void wrongTypesFail_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("name number") << "name" << QByteArray("1");
        QTest::newRow("name null") << "name" << QByteArray("null");
        QTest::newRow("isDark text") << "isDark" << QByteArray("\"true\"");
        QTest::newRow("colour text") << "primary" << QByteArray("\"0xFF9F9F9F\"");
        QTest::newRow("colour negative") << "background" << QByteArray("-1");
        QTest::newRow("colour above 32 bits") << "surface" << QByteArray("4294967296");
        QTest::newRow("colour fraction") << "info" << QByteArray("4286227191.5");
        QTest::newRow("colour null") << "error" << QByteArray("null");
        QTest::newRow("marker number") << "backgroundImagePath" << QByteArray("0");
        QTest::newRow("marker false") << "backgroundImagePath" << QByteArray("false");
    }

    void wrongTypesFail()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        Json json = BuiltInThemes::dark().toJson();
        json[key.toStdString()] = parseJson(value);
        try {
            ThemeModel::fromJson(json);
            QFAIL("a theme with this value should not load");
        } catch (const Exception &error) {
            QVERIFY2(error.message().startsWith("Invalid theme: " + key + " must be "), qPrintable(error.message()));
            QCOMPARE(error.kind(), ErrorKind::InvalidInput);
        }
    }

    void edgesThatAreAccepted()
    {
        Json json = BuiltInThemes::dark().toJson();
        json["primary"] = 0;
        json["background"] = 4294967295u;
        json["unknown"] = "ignored";
        const ThemeModel theme = ThemeModel::fromJson(json);
        QCOMPARE(theme.primary, 0u);
        QCOMPARE(theme.background, 0xFFFFFFFFu);
        QVERIFY(!theme.backgroundImagePath);

        try {
            ThemeModel::fromJson(parseJson("[]"));
            QFAIL("a list is no theme");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), QStringLiteral("Invalid theme: expected a JSON object, not array"));
        }
    }

    void copyWithReplacesKeepsAndClears()
    {
        const ThemeModel dark = BuiltInThemes::dark();
        QCOMPARE(dark.copyWith({}), dark);

        const ThemeModel changed = dark.copyWith({ .name = QStringLiteral("Ocean"),
            .primary = 0xFF112233,
            .backgroundImagePath = QStringLiteral("background_image"),
            .info = 0x80FFFFFF });
        QCOMPARE(changed.name, QStringLiteral("Ocean"));
        QCOMPARE(changed.primary, 0xFF112233u);
        QCOMPARE(changed.info, 0x80FFFFFFu);
        QCOMPARE(changed.backgroundImagePath, std::optional<QString>("background_image"));
        QCOMPARE(changed.background, dark.background);
        QCOMPARE(changed.isDark, true);

        // Not giving the marker keeps it; clearing it removes it, even if a new one is given too.
        QCOMPARE(changed.copyWith({ .surface = 1 }).backgroundImagePath, changed.backgroundImagePath);
        QVERIFY(!changed.copyWith({ .clearBackgroundImage = true }).backgroundImagePath);
        QVERIFY(!changed.copyWith({ .backgroundImagePath = QStringLiteral("x"), .clearBackgroundImage = true })
                     .backgroundImagePath);
        QCOMPARE(BuiltInThemes::light().copyWith({ .name = QStringLiteral("Dark copy") }).isDark, false);
    }
};

QTEST_GUILESS_MAIN(ThemeModelTest)
#include "ThemeModelTest.moc"
