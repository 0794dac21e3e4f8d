#include "widgets/colorPicker/ColorPicker.h"
#include "widgets/colorPicker/ColorPickerParts.h"
#include "widgets/colorPicker/ColorSwatch.h"

#include <QSignalSpy>
#include <QtTest>

using namespace quillbay;

/** The colour picker on its own: what each of its parts picks. */
class ColorPickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colourPickerKeepsEveryChannel_data()
    {
        QTest::addColumn<QRgb>("color");
        QTest::newRow("opaque colour") << QRgb(0xFF60648D);
        QTest::newRow("translucent white") << QRgb(0xD7FFFFFF);
        QTest::newRow("clear black") << QRgb(0x00000000);
        QTest::newRow("half red") << QRgb(0x80FF0000);
    }
    void colourPickerKeepsEveryChannel()
    {
        QFETCH(QRgb, color);
        ColorPicker picker;
        picker.setColor(QColor::fromRgba(color));
        QCOMPARE(picker.color().rgba(), color);
        QCOMPARE(picker.swatch()->color().rgba(), color);

        // The alpha slider's left end is fully clear and keeps the colour's hue and value.
        QSignalSpy changed(&picker, &ColorPicker::colorChanged);
        picker.resize(picker.sizeHint());
        ColorSlider *alpha = picker.alphaSlider();
        QTest::mouseClick(alpha, Qt::LeftButton, {}, alpha->pointFor(0).toPoint() - QPoint(6, 0));
        if (qAlpha(color) == 0) {
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.first().first().value<QColor>().alpha(), 0);
            QCOMPARE(picker.color().rgba() & 0x00FFFFFFu, color & 0x00FFFFFFu);
        }
    }

    void areaCornersGiveWhiteHueAndBlack_data()
    {
        // A drag starts in the middle and ends at the point; a click presses at the point.
        QTest::addColumn<bool>("drag");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QRgb>("expected");
        // QTest reads QPoint(0, 0) as "the middle", so the corner is reached from just outside it.
        QTest::newRow("top left: white") << false << QPoint(-1, -1) << QRgb(0xFFFFFFFF);
        QTest::newRow("top right: the pure hue") << false << QPoint(299, 0) << QRgb(0xFF00FFFF);
        QTest::newRow("bottom left: black") << false << QPoint(0, 149) << QRgb(0xFF000000);
        QTest::newRow("dragged to bottom right: black") << true << QPoint(299, 149) << QRgb(0xFF000000);
        QTest::newRow("dragged past the edge: held at the edge") << true << QPoint(400, -20) << QRgb(0xFF00FFFF);
    }
    void areaCornersGiveWhiteHueAndBlack()
    {
        QFETCH(bool, drag);
        QFETCH(QPoint, point);
        QFETCH(QRgb, expected);
        ColorPicker picker;
        picker.setColor(QColor::fromRgba(0xFF00FFFF));
        picker.setColor(QColor::fromRgba(0xFF808080));
        QSignalSpy changed(&picker, &ColorPicker::colorChanged);
        SaturationValueArea *area = picker.area();
        QCOMPARE(area->size(), QSize(300, 150));
        if (drag) {
            QTest::mousePress(area, Qt::LeftButton, {}, QPoint(150, 75));
            QTest::mouseMove(area, point);
        } else {
            QTest::mousePress(area, Qt::LeftButton, {}, point);
        }
        QTest::mouseRelease(area, Qt::LeftButton, {}, point);
        // Grey has no hue of its own: the cyan chosen before stays.
        QCOMPARE(picker.color().rgba(), expected);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().first().value<QColor>().rgba(), expected);
        QCOMPARE(picker.swatch()->color().rgba(), expected);
    }

    void hueSliderEndsAreBothRed()
    {
        ColorPicker picker;
        picker.resize(picker.sizeHint());
        picker.setColor(QColor::fromRgba(0xFF00FF00));
        ColorSlider *hue = picker.hueSlider();
        QTest::mouseClick(hue, Qt::LeftButton, {}, hue->pointFor(1).toPoint() + QPoint(8, 0));
        QCOMPARE(picker.color().rgba(), QRgb(0xFFFF0000));
        QTest::mouseClick(hue, Qt::LeftButton, {}, hue->pointFor(0.5).toPoint());
        QCOMPARE(picker.color().hsvHue(), 180);
        QTest::mouseClick(hue, Qt::LeftButton, {}, hue->pointFor(0).toPoint() - QPoint(8, 0));
        QCOMPARE(picker.color().rgba(), QRgb(0xFFFF0000));
    }
};

QTEST_MAIN(ColorPickerTest)

#include "ColorPickerTest.moc"
