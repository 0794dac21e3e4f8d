#include "views/workspacePanel/WorkspacePanel.h"
#include "FileTreeFixture.h"
#include "common/TestSupport.h"
#include "platform/ServiceLocator.h"
#include "services/FileManager.h"
#include "views/workspacePanel/WorkspaceBody.h"
#include "views/workspacePanel/WorkspaceHeader.h"
#include "widgets/dialogs/FileSystemDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <QSignalSpy>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

class WorkspacePanelTest : public QObject
{
    Q_OBJECT

    TestDocuments m_documents;

private Q_SLOTS:
    void initTestCase() { QCoro::waitFor(FileManager::instance().initialize()); }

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

    void showsAClearEmptyState_data()
    {
        QTest::addColumn<QString>("workspace"); // empty: none loaded
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("toolbar");
        QTest::newRow("no workspace") << ""
                                      << "(No workspace loaded)" << false;
        QTest::newRow("empty folder") << "empty"
                                      << "(Empty folder)" << true;
        QTest::newRow("only hidden entries") << "hidden"
                                             << "" << true;
        QTest::newRow("a folder that is gone") << "gone"
                                               << "(Empty folder)" << true;
    }

    void showsAClearEmptyState()
    {
        QFETCH(QString, workspace);
        QFETCH(QString, placeholder);
        QFETCH(bool, toolbar);
        makeWorkspace(m_documents.path(), "empty", {});
        makeWorkspace(m_documents.path(), "hidden", { ".config/" });
        TreeWindow ui;
        if (!workspace.isEmpty()) {
            ui.panel->loadWorkSpaceFolders(m_documents.path() + "/" + workspace);
        }
        QCOMPARE(ui.panel->body()->placeholderText(), placeholder);
        QCOMPARE(ui.panel->header()->nameLabel()->text(), workspace);
        QCOMPARE(ui.panel->header()->addButton()->isVisible(), toolbar);
        QVERIFY(ui.panel->body()->tree()->files().isEmpty());
    }

    void theSearchFieldFiltersAndHidingItClearsIt()
    {
        const QString root = makeWorkspace(m_documents.path(), "ws", { "alpha.md", "beta.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        QVERIFY(!ui.panel->searchField()->isVisible());
        QTest::mouseClick(ui.panel->header()->searchButton(), Qt::LeftButton);
        QVERIFY(ui.panel->searchField()->isVisible());
        QVERIFY(!ui.panel->searchField()->hasFocus());
        QCOMPARE(ui.panel->searchField()->placeholderText(), QStringLiteral("Search..."));
        QTest::keyClicks(ui.panel->searchField(), "ALP");
        QCOMPARE(ui.panel->searchQuery(), QStringLiteral("ALP"));
        QTRY_COMPARE(rootNames(ui.panel->body()->tree()), QStringList { "alpha.md" });
        // Loading again keeps the search.
        ui.panel->reloadWorkSpace();
        QTRY_COMPARE(rootNames(ui.panel->body()->tree()), QStringList { "alpha.md" });
        QTest::mouseClick(ui.panel->header()->searchButton(), Qt::LeftButton);
        QVERIFY(!ui.panel->searchField()->isVisible());
        QCOMPARE(ui.panel->searchField()->text(), QString());
        QCOMPARE(rootNames(ui.panel->body()->tree()), (QStringList { "alpha.md", "beta.md" }));
    }

    void thePlusButtonAndTheBackgroundOpenTheirMenus()
    {
        const QString root = makeWorkspace(m_documents.path(), "ws", { "a.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        QTest::mouseClick(ui.panel->header()->addButton(), Qt::LeftButton);
        QTRY_VERIFY(openMenu() != nullptr);
        QCOMPARE(menuRows(openMenu()), (QStringList { "New note", "New noteStream", "New folder" }));
        openMenu()->close();
        QTRY_VERIFY(openMenu() == nullptr);

        rightClick(ui.panel->body()->dropArea());
        QTRY_VERIFY(openMenu() != nullptr);
        QCOMPARE(menuRows(openMenu()), (QStringList { "New note", "New noteStream", "New folder", "---", "Paste" }));
        QVERIFY(choose("New folder"));
        QTRY_VERIFY(ui.window->findChild<FileSystemDialog *>() != nullptr);
        auto *dialog = ui.window->findChild<FileSystemDialog *>();
        QCOMPARE(dialog->field()->placeholderText(), QStringLiteral("myNewFolder"));
        QTest::keyClicks(dialog->field(), "made");
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QTRY_COMPARE(rootNames(ui.panel->body()->tree()), (QStringList { "made", "a.md" }));
    }

    void aLongPressOnTheBodyOpensTheBackgroundMenuAtItsCentre()
    {
        const QString root = makeWorkspace(m_documents.path(), "ws", {});
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        QWidget *area = ui.panel->body()->dropArea();
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_VERIFY(openMenu() != nullptr);
        QCOMPARE(menuRows(openMenu()).last(), QStringLiteral("Paste"));
        QCOMPARE(openMenu()->pos(), area->mapToGlobal(area->rect().center()));
        openMenu()->close();
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }

    void theAddMenuNeedsAWorkspace()
    {
        MessageCapture messages;
        TreeWindow ui;
        QMetaObject::invokeMethod(ui.panel->header(), "addMenuRequested", Q_ARG(QPoint, QPoint(10, 10)));
        QCOMPARE(messages.last().text, QStringLiteral("Please load a workspace first"));
        QVERIFY(openMenu() == nullptr);
    }

    void rowsDroppedOnTheBodyMoveToTheRoot()
    {
        const QString root = makeWorkspace(m_documents.path(), "ws", { "dir/sub/b.md", "dir/c.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        const auto own = rowData(root);
        QVERIFY(!deliverDrag(ui.panel->body()->dropArea(), own.get()));
        const auto sub = rowData(root + "/dir/sub");
        QVERIFY(deliverDrag(ui.panel->body()->dropArea(), sub.get()));
        QTRY_COMPARE(rootNames(ui.panel->body()->tree()), (QStringList { "dir", "sub" }));
        QCOMPARE(filesBelow(root), (QStringList { "dir/c.md", "sub/b.md" }));
    }

    void desktopFilesDroppedOnTheBodyAreCopiedIn_data()
    {
        QTest::addColumn<bool>("emptyWorkspace");
        QTest::addColumn<QString>("line");
        QTest::newRow("drop area") << false << "Workspace drop target triggered!";
        QTest::newRow("empty workspace") << true << "Empty workspace drop target triggered!";
    }

    void desktopFilesDroppedOnTheBodyAreCopiedIn()
    {
        QFETCH(bool, emptyWorkspace);
        QFETCH(QString, line);
        const QString root
            = makeWorkspace(m_documents.path(), "ws", emptyWorkspace ? QStringList {} : QStringList { "a.md" });
        const QString desktop = makeWorkspace(m_documents.path(), "desktop", { "f.txt", "folder/x.md" });
        if (!emptyWorkspace) {
            writeTestFile(root + "/f.txt", "old\n"); // replaced by the dropped file
        }
        ConsoleCapture console;
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        const auto data = desktopData({ desktop + "/folder", desktop + "/gone.txt", desktop + "/f.txt" });
        QVERIFY(deliverDrag(ui.panel->body()->dropArea(), data.get(), false));
        QVERIFY(ui.panel->body()->isDesktopDragOver());
        QVERIFY(deliverDrag(ui.panel->body()->dropArea(), data.get()));
        QVERIFY(!ui.panel->body()->isDesktopDragOver());
        QStringList expected = emptyWorkspace ? QStringList { "f.txt" } : QStringList { "a.md", "f.txt" };
        // The new bytes first: the listing holds the old file of that name until then.
        QTRY_COMPARE(readTestFile(root + "/f.txt"), QByteArray("text\n"));
        QCOMPARE(filesBelow(root), expected); // the folder is not copied
        QVERIFY(console.lines().contains(line));
        QTRY_VERIFY(ui.panel->body()->tree()->files().contains(root + "/f.txt"));
    }

    void aWorkspaceFileDroppedBackOnTheBodySurvives()
    {
        const QString root = makeWorkspace(m_documents.path(), "ws", {});
        writeTestFile(root + "/a.md", "precious\n");
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        QSignalSpy reloaded(ui.panel, &WorkspacePanel::workspaceChanged);
        const auto data = desktopData({ root + "/a.md" });
        QVERIFY(deliverDrag(ui.panel->body()->dropArea(), data.get()));
        QTRY_COMPARE(reloaded.count(), 1);
        QCOMPARE(readTestFile(root + "/a.md"), QByteArray("precious\n"));
    }

    void aDroppedFileThatCannotBeReadKeepsTheFileItWouldReplace()
    {
        QUILLBAY_SKIP_IF_ROOT();
        const QString root = makeWorkspace(m_documents.path(), "ws", {});
        writeTestFile(root + "/f.txt", "precious\n");
        const QString desktop = makeWorkspace(m_documents.path(), "desktop", { "f.txt" });
        QVERIFY(QFile::setPermissions(desktop + "/f.txt", QFileDevice::Permissions()));
        MessageCapture messages;
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        const auto data = desktopData({ desktop + "/f.txt" });
        QVERIFY(deliverDrag(ui.panel->body()->dropArea(), data.get()));
        QTRY_VERIFY(!messages.messages().isEmpty());
        QVERIFY(messages.last().isError);
        QVERIFY2(
            messages.last().text.startsWith(QStringLiteral("Error copying files: ")), qPrintable(messages.last().text));
        QCOMPARE(readTestFile(root + "/f.txt"), QByteArray("precious\n"));
    }

    void toogleBoardPanelOpensAndShutsTheBoard()
    {
        TreeWindow ui;
        ui.panel->toogleBoardPanel();
        QVERIFY(ui.board->isOpen());
        ui.panel->toogleBoardPanel();
        QVERIFY(!ui.board->isOpen());
    }
};

QTEST_MAIN(WorkspacePanelTest)

#include "WorkspacePanelTest.moc"
