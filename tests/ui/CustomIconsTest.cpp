#include "theme/CustomIcons.h"
#include "theme/CustomColors.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtTest>

using namespace quillbay;

namespace {

const QStringList kKindNames { "Markdown", "Text", "Image", "Test", "Video", "Notes", "Unsupported", "Code" };

CustomColors withIconColor(const QColor &color)
{
    CustomColors colors;
    colors.iconColor = color;
    return colors;
}

QImage rendered(const QIcon &icon, qreal devicePixelRatio = 1.0)
{
    return icon.pixmap(QSize(CustomIcons::kIconSize, CustomIcons::kIconSize), devicePixelRatio)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

struct Coverage
{
    int opaque = 0; // pixels with alpha of at least one half
    int transparent = 0; // pixels with no alpha at all
    int offColour = 0; // opaque pixels whose colour is not the expected one
};

// Anti-aliased edges carry rounding from premultiplication, so colours are judged on the pixels
// that are at least half covered.
Coverage coverage(const QImage &image, const QColor &expected)
{
    Coverage result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0) {
                ++result.transparent;
            } else if (pixel.alpha() >= 128) {
                ++result.opaque;
                if (qAbs(pixel.red() - expected.red()) > 3 || qAbs(pixel.green() - expected.green()) > 3
                    || qAbs(pixel.blue() - expected.blue()) > 3) {
                    ++result.offColour;
                }
            }
        }
    }
    return result;
}

QColor firstSolidColour(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() == 255) {
                return image.pixelColor(x, y);
            }
        }
    }
    return QColor();
}

} // namespace

class CustomIconsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachColourDrawsEachKindOnce()
    {
        const QColor red(220, 30, 40);
        const QColor blue(20, 60, 230);

        const QIcon &code = CustomIcons::getIcon("Code", withIconColor(red));
        QCOMPARE(&CustomIcons::getIcon("Code", withIconColor(red)), &code);
        QVERIFY(!code.isNull());
        const Coverage redCode = coverage(rendered(code), red);
        QVERIFY(redCode.opaque > 0);
        QCOMPARE(redCode.offColour, 0);

        // After a theme change the kinds are drawn in the new colour, those drawn before too, so
        // icons tinted for a dark panel never stay on a light one ...
        const QIcon &blueCode = CustomIcons::getIcon("Code", withIconColor(blue));
        QVERIFY(&blueCode != &code);
        QCOMPARE(coverage(rendered(blueCode), blue).offColour, 0);
        QVERIFY(coverage(rendered(blueCode), blue).opaque > 0);

        // ... and going back gives the icon drawn before, the same object.
        QCOMPARE(&CustomIcons::getIcon("Code", withIconColor(red)), &code);
        QCOMPARE(coverage(rendered(code), red).offColour, 0);
    }

    void everyKindHasAnAsset_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : kKindNames) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void everyKindHasAnAsset()
    {
        QFETCH(QString, name);
        QVERIFY(QFile::exists(":/assets/icons/" + name + ".svg"));

        const QColor green(10, 160, 70);
        const QIcon &icon = CustomIcons::getIcon(name, withIconColor(green));
        QVERIFY(!icon.isNull());

        // Both densities are drawn from the SVG: the HiDPI pixmap is a real 28-pixel picture.
        for (const qreal ratio : { 1.0, 2.0 }) {
            const QImage image = rendered(icon, ratio);
            const int side = qRound(CustomIcons::kIconSize * ratio);
            QCOMPARE(image.size(), QSize(side, side));
            // One colour throughout (Code and Markdown were drawn earlier in another colour),
            // and the tint keeps the drawing's transparency: some pixels covered, others clear.
            const Coverage c = coverage(image, firstSolidColour(image));
            QVERIFY2(c.opaque > side * side / 4, qPrintable(name));
            QVERIFY2(c.transparent > side, qPrintable(name));
            QCOMPARE(c.offColour, 0);
        }
    }

    void missingAssetDrawsNothing()
    {
        const QIcon &icon = CustomIcons::getIcon("NoSuchKind", withIconColor(Qt::black));
        QVERIFY(icon.isNull());
        QVERIFY(icon.pixmap(QSize(14, 14)).isNull());
        QCOMPARE(&CustomIcons::getIcon("NoSuchKind", withIconColor(Qt::black)), &icon);
        QVERIFY(CustomIcons::getIcon("NoSuchKind", withIconColor(Qt::white)).isNull());
    }
};

QTEST_MAIN(CustomIconsTest)
#include "CustomIconsTest.moc"
