#include "widgets/PanelDivider.h"
#include "theme/AppTheme.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace quillbay;

/** The divider strip: its look, its cursor and the drag it reports. */
class PanelDividerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PanelDivider> m_divider;

private Q_SLOTS:
    void init()
    {
        m_divider = std::make_unique<PanelDivider>();
        m_divider->resize(PanelDivider::stripWidth, 300);
        m_divider->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_divider.get()));
    }

    void cleanup() { m_divider.reset(); }

    void isAResizeColumnStrip()
    {
        QCOMPARE(m_divider->width(), 8);
        QCOMPARE(m_divider->cursor().shape(), Qt::SplitHCursor);
        const QImage shot = m_divider->grab().toImage();
        // The short line in the middle, and the page colour above it.
        QVERIFY(shot.pixelColor(3, 150) != shot.pixelColor(3, 20));
        QCOMPARE(shot.pixelColor(3, 20).rgb(), m_divider->palette().color(QPalette::Window).rgb());
    }

    void reportsTheHorizontalDrag()
    {
        QSignalSpy started(m_divider.get(), &PanelDivider::dragStarted);
        QSignalSpy updated(m_divider.get(), &PanelDivider::dragUpdated);
        QSignalSpy ended(m_divider.get(), &PanelDivider::dragEnded);

        QTest::mousePress(m_divider.get(), Qt::LeftButton, {}, QPoint(4, 100));
        QTest::mouseMove(m_divider.get(), QPoint(34, 100));
        QTest::mouseMove(m_divider.get(), QPoint(34, 180)); // vertical only: nothing to report
        QTest::mouseMove(m_divider.get(), QPoint(14, 180));
        QTest::mouseRelease(m_divider.get(), Qt::LeftButton, {}, QPoint(14, 180));

        QCOMPARE(started.count(), 1);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(updated.count(), 2);
        QCOMPARE(updated.at(0).at(0).toDouble(), 30.0);
        QCOMPARE(updated.at(1).at(0).toDouble(), -20.0);
    }

    void ignoresOtherButtonsAndMovesWithoutAPress()
    {
        QSignalSpy started(m_divider.get(), &PanelDivider::dragStarted);
        QSignalSpy updated(m_divider.get(), &PanelDivider::dragUpdated);
        QTest::mouseMove(m_divider.get(), QPoint(30, 100));
        QTest::mousePress(m_divider.get(), Qt::RightButton, {}, QPoint(4, 100));
        QTest::mouseMove(m_divider.get(), QPoint(40, 100));
        QTest::mouseRelease(m_divider.get(), Qt::RightButton, {}, QPoint(40, 100));
        QCOMPARE(started.count(), 0);
        QCOMPARE(updated.count(), 0);
    }
};

QTEST_MAIN(PanelDividerTest)
#include "PanelDividerTest.moc"
