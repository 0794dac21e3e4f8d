#include "views/workspacePanel/WorkspacePanel.h"
#include "common/TestSupport.h"
#include "platform/ServiceLocator.h"

#include <QSignalSpy>
#include <QtTest>

using namespace quillbay;

class WorkspacePanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsForgetsAndReloadsTheWorkspace()
    {
        WorkspacePanel panel;
        QCOMPARE(ServiceLocator::get<WorkspacePanel>(), &panel);
        QSignalSpy changed(&panel, &WorkspacePanel::workspaceChanged);
        QSignalSpy forgotten(&panel, &WorkspacePanel::workspaceForgotten);

        // Nothing loaded: a reload has nothing to list.
        panel.reloadWorkSpace();
        QCOMPARE(changed.count(), 0);
        QVERIFY(!panel.hasWorkspace());

        panel.loadWorkSpaceFolders(QStringLiteral("/home/ada/Notes"));
        QCOMPARE(panel.loadedFolder(), QStringLiteral("/home/ada/Notes"));
        QCOMPARE(changed.count(), 1);
        panel.reloadWorkSpace();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(panel.loadedFolder(), QStringLiteral("/home/ada/Notes"));

        panel.emptyWorkSpaceFolders();
        QVERIFY(!panel.hasWorkspace());
        QCOMPARE(changed.count(), 3);
        QCOMPARE(forgotten.count(), 1);
    }

    void theDividerKeepsTheWidthBetween200And500_data()
    {
        QTest::addColumn<QList<double>>("moves");
        QTest::addColumn<int>("width");
        QTest::newRow("unchanged") << QList<double> {} << 250;
        QTest::newRow("wider") << QList<double> { 30.4, 20 } << 300;
        QTest::newRow("held at 500") << QList<double> { 400, -10 } << 490;
        QTest::newRow("held at 200") << QList<double> { -100, 15 } << 215;
    }

    void theDividerKeepsTheWidthBetween200And500()
    {
        QFETCH(QList<double>, moves);
        QFETCH(int, width);
        WorkspacePanel panel;
        panel.handleDragStart();
        for (const double dx : moves) {
            panel.handleDragUpdate(dx);
        }
        panel.handleDragEnd();
        QCOMPARE(panel.width(), width);
    }
};

QTEST_MAIN(WorkspacePanelTest)

#include "WorkspacePanelTest.moc"
