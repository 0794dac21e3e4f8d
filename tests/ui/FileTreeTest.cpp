#include "FileTreeFixture.h"

#include "common/TestSupport.h"
#include "services/FileManager.h"
#include "services/desktop/ClipboardService.h"
#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "views/workspacePanel/WorkspaceHeader.h"
#include "widgets/dialogs/BoolDialog.h"
#include "widgets/dialogs/FileSystemDialog.h"
#include "widgets/fileTree/OtherEntryItem.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using namespace quillbay;
using namespace quillbay::test;

namespace {

FileSystemDialog *nameDialog(QWidget *window)
{
    FileSystemDialog *found = nullptr;
    for (FileSystemDialog *dialog : window->findChildren<FileSystemDialog *>()) {
        if (dialog->isVisible()) {
            found = dialog;
        }
    }
    return found;
}

/** Types the name into the open name dialog and confirms it. */
void answerName(QWidget *window, const QString &name)
{
    QTRY_VERIFY(nameDialog(window) != nullptr);
    FileSystemDialog *dialog = nameDialog(window);
    dialog->field()->selectAll();
    QTest::keyClicks(dialog->field(), name);
    QVERIFY(dialog->confirmButton()->isEnabled());
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
}

} // namespace

class FileTreeTest : public QObject
{
    Q_OBJECT

    TestDocuments m_documents;

    QString workspace(const QStringList &entries)
    {
        return makeWorkspace(m_documents.path(), QStringLiteral("ws"), entries);
    }

private Q_SLOTS:
    void initTestCase() { QCoro::waitFor(FileManager::instance().initialize()); }

    void listsTheRootSortedAndNestedFoldersOffTheUiThread()
    {
        const QString root = workspace({ "alpha.md", "Zeta/inner/deep.md", "B.md", ".config/x", "Zeta/a.txt" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FileTreeSliver *tree = ui.panel->body()->tree();
        QCOMPARE(rootNames(tree), (QStringList { "Zeta", "B.md", "alpha.md" }));
        QCOMPARE(fileRow(ui.window.get(), root + "/alpha.md")->shownName(), QStringLiteral("alpha"));

        FolderTreeItem *zeta = folderRow(ui.window.get(), root + "/Zeta");
        QVERIFY(zeta != nullptr);
        QVERIFY(zeta->nested() == nullptr);
        QTest::mouseClick(zeta->row(), Qt::LeftButton);
        QVERIFY(zeta->isExpandedFlag());
        // The listing runs in the background: right after the click the list is still busy.
        QVERIFY(zeta->nested() != nullptr);
        QVERIFY(zeta->nested()->isListing());
        QTRY_VERIFY(!zeta->nested()->isListing());
        QVERIFY(folderRow(zeta, root + "/Zeta/inner") != nullptr);
        QVERIFY(fileRow(zeta, root + "/Zeta/a.txt") != nullptr);

        // The expansion survives a reload of the whole tree.
        ui.panel->reloadWorkSpace();
        FolderTreeItem *again = folderRow(ui.window.get(), root + "/Zeta");
        QVERIFY(again != nullptr);
        QVERIFY(again->isExpandedFlag());
        QTRY_VERIFY(fileRow(again, root + "/Zeta/a.txt") != nullptr);

        // A new entry takes its place among the kept rows, on screen too.
        writeTestFile(root + "/Alpha.md", "text\n");
        ui.panel->reloadWorkSpace();
        QStringList shown;
        for (QWidget *row : tree->rows()) {
            auto *file = qobject_cast<FileTreeItem *>(row);
            shown.append(file != nullptr ? file->shownName() : qobject_cast<FolderTreeItem *>(row)->folder());
        }
        QCOMPARE(shown, (QStringList { root + "/Zeta", "Alpha", "B", "alpha" }));
        QVERIFY(tree->rows().first() == again);
    }

    void aFolderThatCannotBeListedSaysSo()
    {
        const QString root = workspace({ "gone/a.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FolderTreeItem *gone = folderRow(ui.window.get(), root + "/gone");
        QVERIFY(QDir(root + "/gone").removeRecursively()); // removed by another program
        QTest::mouseClick(gone->row(), Qt::LeftButton);
        QTRY_COMPARE(
            gone->nested()->message(), QStringLiteral("Error: Exception: Cannot list folder %1/gone").arg(root));
    }

    // A pipe waits for a writer when opened, a broken link's target would be created by a save:
    // their rows show the name and open nothing. Their menu acts on the entry itself only.
    void entriesThatAreNeitherFileNorFolderOpenNothing()
    {
        const QString root = workspace({ "a.md", "Folder/" });
        QCOMPARE(mkfifo(QFile::encodeName(root + "/pipe").constData(), 0600), 0);
        QVERIFY(QFile::link(m_documents.path() + "/nowhere/gone.txt", root + "/broken.txt"));
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FileTreeSliver *tree = ui.panel->body()->tree();
        QCOMPARE(rootNames(tree), (QStringList { "Folder", "a.md", "broken.txt", "pipe" }));
        QVERIFY(fileRow(ui.window.get(), root + "/pipe") == nullptr);
        QVERIFY(fileRow(ui.window.get(), root + "/broken.txt") == nullptr);
        QStringList others;
        for (OtherEntryItem *row : shownRows<OtherEntryItem>(ui.window.get())) {
            others.append(row->path());
            QVERIFY(row->height() > 0);
            QTest::mouseClick(row, Qt::LeftButton);
            QCOMPARE(ui.content->openFile(), QString());
        }
        others.sort();
        QCOMPARE(others, (QStringList { root + "/broken.txt", root + "/pipe" }));

        OtherEntryItem *broken = nullptr;
        for (OtherEntryItem *row : shownRows<OtherEntryItem>(ui.window.get())) {
            if (row->path() == root + "/broken.txt") {
                broken = row;
            }
        }
        rightClick(broken);
        QTRY_VERIFY(openMenu() != nullptr);
        QCOMPARE(menuRows(openMenu()), (QStringList { "Rename", "Delete: broken.txt" }));
        QVERIFY(choose("Delete: broken.txt"));
        QTRY_VERIFY(ui.window->findChild<BoolDialog *>() != nullptr);
        QTest::mouseClick(ui.window->findChild<BoolDialog *>()->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(rootNames(tree), (QStringList { "Folder", "a.md", "pipe" }));
        struct stat status = {};
        QVERIFY(::lstat(QFile::encodeName(root + "/pipe").constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    }

    // What a search finds is shown with the rows a plain listing gives it: a pipe or a broken link
    // that matches the query is not turned into a file row that opens an editor.
    void searchShowsPipesAndBrokenLinksAsTheyAre()
    {
        const QString root = workspace({ "a.md", "Folder/notes.txt" });
        QCOMPARE(mkfifo(QFile::encodeName(root + "/pipe.txt").constData(), 0600), 0);
        QVERIFY(QFile::link(m_documents.path() + "/nowhere/gone.txt", root + "/Folder/broken.txt"));
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        QTest::mouseClick(ui.panel->header()->searchButton(), Qt::LeftButton);
        QTest::keyClicks(ui.panel->searchField(), ".txt");
        FileTreeSliver *tree = ui.panel->body()->tree();
        QTRY_COMPARE(rootNames(tree), (QStringList { "Folder", "pipe.txt" }));
        QTRY_VERIFY(fileRow(ui.window.get(), root + "/Folder/notes.txt") != nullptr);

        QStringList others;
        for (OtherEntryItem *row : shownRows<OtherEntryItem>(ui.window.get())) {
            others.append(row->path());
            QTest::mouseClick(row, Qt::LeftButton);
            QCOMPARE(ui.content->openFile(), QString());
        }
        others.sort();
        QCOMPARE(others, (QStringList { root + "/Folder/broken.txt", root + "/pipe.txt" }));
        QVERIFY(fileRow(ui.window.get(), root + "/pipe.txt") == nullptr);
        QVERIFY(fileRow(ui.window.get(), root + "/Folder/broken.txt") == nullptr);
    }

    // A name that is not UTF-8 has no text that leads back to it: a path made from it opens an
    // empty editor, and saving there makes a second file. The plain listing does not show such a
    // name, and neither does a search.
    void searchLeavesOutNamesThatAreNotUtf8()
    {
        const QString root = workspace({ "ok.txt", "Folder/fine.txt" });
        // Removed by hand: a folder holding such a name cannot be removed through QDir.
        struct RawFiles
        {
            std::vector<QByteArray> paths;
            ~RawFiles()
            {
                for (const QByteArray &path : paths) {
                    ::unlink(path.constData());
                }
            }
        } raw;
        for (const QByteArray &name : { QByteArray("/latin-\xE9.txt"), QByteArray("/Folder/\xFFname.txt") }) {
            raw.paths.push_back(QFile::encodeName(root) + name);
            const int fd = ::open(raw.paths.back().constData(), O_CREAT | O_WRONLY, 0600);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FileTreeSliver *tree = ui.panel->body()->tree();
        QCOMPARE(rootNames(tree), (QStringList { "Folder", "ok.txt" }));
        QTest::mouseClick(ui.panel->header()->searchButton(), Qt::LeftButton);
        QTest::keyClicks(ui.panel->searchField(), ".txt");
        QTRY_VERIFY(fileRow(ui.window.get(), root + "/Folder/fine.txt") != nullptr);
        QCOMPARE(rootNames(tree), (QStringList { "Folder", "ok.txt" }));
        QCOMPARE(folderRow(ui.window.get(), root + "/Folder")->nested()->rows().size(), 1);
    }

    void searchKeepsTheFoldersOnTheWayOpened()
    {
        const QString root = workspace({ "docs/deep/mynotes.ns", "notes/shopping.txt", "readme.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        QTest::mouseClick(ui.panel->header()->searchButton(), Qt::LeftButton);
        QVERIFY(ui.panel->searchField()->isVisible());
        QTest::keyClicks(ui.panel->searchField(), "NOTE");
        FileTreeSliver *tree = ui.panel->body()->tree();
        QTRY_COMPARE(rootNames(tree), (QStringList { "docs", "notes" }));
        FolderTreeItem *notes = folderRow(ui.window.get(), root + "/notes");
        QVERIFY(notes->isEffectivelyExpanded());
        QVERIFY(!notes->isExpandedFlag());
        QTRY_COMPARE(notes->nested()->message(), QStringLiteral("(Empty folder)"));
        QTRY_VERIFY(fileRow(ui.window.get(), root + "/docs/deep/mynotes.ns") != nullptr);

        // Hiding the search removes the filter and closes what only the search opened.
        QTest::mouseClick(ui.panel->header()->searchButton(), Qt::LeftButton);
        QCOMPARE(ui.panel->searchQuery(), QString());
        QCOMPARE(rootNames(tree), (QStringList { "docs", "notes", "readme.md" }));
        QVERIFY(!folderRow(ui.window.get(), root + "/notes")->isEffectivelyExpanded());
    }

    void aSearchThatKeepsNothingSaysSo()
    {
        const QString root = workspace({ "a.md", "dir/b.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        const auto shownMessages = [&ui] {
            QStringList texts;
            for (QLabel *label : shownRows<QLabel>(ui.panel->body())) {
                texts.append(label->text());
            }
            return texts;
        };
        QTest::mouseClick(ui.panel->header()->searchButton(), Qt::LeftButton);
        QTest::keyClicks(ui.panel->searchField(), "zzz");
        QTRY_COMPARE(shownMessages(), QStringList { "No matches" });
        QVERIFY(ui.panel->body()->tree()->files().isEmpty());

        ui.panel->searchField()->clear();
        QTRY_COMPARE(rootNames(ui.panel->body()->tree()), (QStringList { "dir", "a.md" }));
        QCOMPARE(shownMessages(), QStringList());
        QTest::keyClicks(ui.panel->searchField(), "b");
        QTRY_VERIFY(fileRow(ui.window.get(), root + "/dir/b.md") != nullptr);
        QCOMPARE(shownMessages(), QStringList());
    }

    // One walk per query: typing on narrows the walk that is running, a query that does not
    // extend it stops it and walks anew, and a reload reads the disk again.
    void aNewQueryStopsTheWalkBeforeIt()
    {
        const QString root = workspace({ "alpha/one.md", "beta/two.md", "alphabet.md", "gamma/alpha/deep.md" });
        FileTreeSliver tree(root);
        const int walks = TreeSearch::walksStarted();
        {
            // The walks wait for the pool, so none can end before the queries that follow it.
            HeldPool pool;
            tree.setQuery("p");
            const std::shared_ptr<const TreeSearch::Cancel> first = tree.runningWalk();
            QVERIFY(first != nullptr);
            tree.setQuery("ph");
            tree.setQuery("pha");
            QCOMPARE(tree.runningWalk(), first);
            QVERIFY(!first->isCancelled());

            tree.setQuery("beta");
            QVERIFY(first->isCancelled());
            QVERIFY(tree.runningWalk() != nullptr);
            QVERIFY(!tree.runningWalk()->isCancelled());
        }
        QTRY_VERIFY(!tree.isSearching());
        QCOMPARE(rootNames(&tree), QStringList { "beta" });
        QTRY_COMPARE(folderRow(&tree, root + "/beta")->nested()->message(), QStringLiteral("(Empty folder)"));
        QTRY_COMPARE(TreeSearch::walksStarted(), walks + 2);

        // The folders the search opens show what the walk found, at every depth.
        tree.setQuery("alpha");
        QTRY_VERIFY(!tree.isSearching());
        QCOMPARE(rootNames(&tree), (QStringList { "alpha", "gamma", "alphabet.md" }));
        QTRY_VERIFY(folderRow(&tree, root + "/gamma/alpha") != nullptr);
        QTRY_COMPARE(folderRow(&tree, root + "/gamma/alpha")->nested()->message(), QStringLiteral("(Empty folder)"));
        QTRY_COMPARE(TreeSearch::walksStarted(), walks + 3);

        writeTestFile(root + "/beta/alpha.md", "text\n");
        tree.reload();
        QTRY_VERIFY(fileRow(&tree, root + "/beta/alpha.md") != nullptr);
        QCOMPARE(TreeSearch::walksStarted(), walks + 4);
    }

    // The lists stack their rows by hand: each row stands right below the one before it, nested
    // rows are indented, and a folder that opens pushes what follows it down.
    void rowsStandInAColumnAndAnOpenedFolderPushesTheRestDown()
    {
        const QString root = workspace({ "a/one.md", "a/two.md", "b.md", "c.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FileTreeSliver *tree = ui.panel->body()->tree();
        const auto topsOf = [tree] {
            QList<int> tops;
            for (QWidget *row : tree->rows()) {
                tops.append(row->y());
            }
            return tops;
        };
        constexpr int row = HoverableContainer::rowHeight;
        QTRY_COMPARE(topsOf(), (QList<int> { 0, row, 2 * row }));
        QCOMPARE(tree->sizeHint().height(), 3 * row);

        FolderTreeItem *a = folderRow(ui.window.get(), root + "/a");
        QTest::mouseClick(a->row(), Qt::LeftButton);
        QTRY_VERIFY(a->nested() != nullptr && !a->nested()->isListing());
        QTRY_COMPARE(topsOf(), (QList<int> { 0, 3 * row, 4 * row }));
        QCOMPARE(a->height(), 3 * row);
        FileTreeItem *two = fileRow(a, root + "/a/two.md");
        QCOMPARE(two->mapTo(tree, QPoint(0, 0)), QPoint(FolderTreeItem::nestedIndent, 2 * row));
        QCOMPARE(two->width(), tree->width() - FolderTreeItem::nestedIndent);
        QTRY_COMPARE(tree->height(), 5 * row);
    }

    // A long listing arrives in slices: every row in order in the end, "listed" once, and a
    // reload while it is still filling keeps the rows that stay.
    void aLongListingFillsInSlicesAndAReloadKeepsItsRows()
    {
        QStringList entries { "folder/inside.md" };
        for (int i = 0; i < TreeRows::rowsAtOnce * 2 + 50; ++i) {
            entries.append(QStringLiteral("note%1.md").arg(i, 4, 10, QLatin1Char('0')));
        }
        const QString root = workspace(entries);
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FileTreeSliver *tree = ui.panel->body()->tree();
        QSignalSpy listed(tree, &FileTreeSliver::listed);
        tree->reload();
        QVERIFY(tree->rows().size() <= TreeRows::rowsAtOnce + 1);
        FolderTreeItem *folder = folderRow(ui.window.get(), root + "/folder");
        folder->setExpanded(true);
        tree->reload(); // while the first listing is still filling
        QTRY_COMPARE(tree->rows().size(), entries.size());
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(folderRow(ui.window.get(), root + "/folder"), folder);
        QVERIFY(folder->isExpandedFlag());
        const QList<QWidget *> rows = tree->rows();
        for (int i = 1; i < rows.size(); ++i) {
            QCOMPARE(qobject_cast<FileTreeItem *>(rows.at(i))->shownName(),
                QStringLiteral("note%1").arg(i - 1, 4, 10, QLatin1Char('0')));
            QCOMPARE(rows.at(i)->y(), rows.at(i - 1)->y() + rows.at(i - 1)->height());
        }
    }

    // Many listings finishing at once are put into the tree over several turns of the event loop,
    // in order, and a listing whose list went away meanwhile is dropped.
    void theFillQueueRunsInOrderInSlicesAndSkipsGoneOwners()
    {
        TreeFillQueue &queue = TreeFillQueue::instance();
        QStringList ran;
        bool loopTurnedBeforeLastJob = false;
        bool loopTurned = false;
        QObject keeper;
        auto *goner = new QObject;
        queue.enqueue(&keeper, [&] {
            ran << "first";
            // Something the event loop delivers on its next turn, then a job longer than a slice.
            QTimer::singleShot(0, &keeper, [&] { loopTurned = true; });
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() <= TreeFillQueue::sliceMilliseconds) { }
        });
        queue.enqueue(goner, [&] { ran << "gone"; });
        queue.enqueue(&keeper, [&] {
            ran << "last";
            loopTurnedBeforeLastJob = loopTurned;
        });
        delete goner;
        QTRY_COMPARE(ran, (QStringList { "first", "last" }));
        QVERIFY(loopTurnedBeforeLastJob);
        QCOMPARE(queue.pending(), 0);
    }

    void folderClicksAreDebouncedAndControlClicksToggleTheBoard()
    {
        const QString root = workspace({ "folder/a.md", "b.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FolderTreeItem *folder = folderRow(ui.window.get(), root + "/folder");
        QTest::mouseClick(folder->row(), Qt::LeftButton);
        QTest::mouseClick(folder->row(), Qt::LeftButton); // well within 300 ms
        QVERIFY(folder->isExpandedFlag());

        QTRY_VERIFY(fileRow(folder, root + "/folder/a.md") != nullptr);
        QTest::mouseClick(fileRow(folder, root + "/folder/a.md"), Qt::LeftButton);
        QCOMPARE(ui.content->openFile(), root + "/folder/a.md");

        // Wait out the debounce without sleeping: the next click must be accepted.
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(clock.elapsed() > FolderTreeItem::clickDebounceMilliseconds);
        QTest::mouseClick(folder->row(), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(ui.board->isOpen());
        QCOMPARE(ui.board->shownFolder(), root + "/folder");
        QVERIFY(folder->isExpandedFlag());
        clock.restart();
        QTRY_VERIFY(clock.elapsed() > FolderTreeItem::clickDebounceMilliseconds);
        QTest::mouseClick(folder->row(), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(!ui.board->isOpen());
        QCOMPARE(ui.board->shownFolder(), QString());
        QCOMPARE(ui.content->openFile(), QString());
        QVERIFY(folder->isExpandedFlag());
    }

    void restingThePointerOpensAClosedFolder()
    {
        const QString root = workspace({ "rest/a.md", "pass/b.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FolderTreeItem *rest = folderRow(ui.window.get(), root + "/rest");
        FolderTreeItem *pass = folderRow(ui.window.get(), root + "/pass");
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(pass->row(), &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(pass->row(), &leave);
        QApplication::sendEvent(rest->row(), &enter);
        QTRY_VERIFY(rest->isExpandedFlag());
        QVERIFY(!pass->isExpandedFlag());
        for (const QTimer *timer : pass->findChildren<QTimer *>()) {
            QVERIFY(!timer->isActive()); // leaving cancelled the hover timer
        }
    }

    void aDraggedRowRestingOnAFolderOpensIt()
    {
        const QString root = workspace({ "dir/a.md", "b.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FolderTreeItem *dir = folderRow(ui.window.get(), root + "/dir");
        const auto data = rowData(root + "/b.md");
        QVERIFY(deliverDrag(dir->row(), data.get(), false));
        QTRY_VERIFY(dir->isExpandedFlag());
    }

    void theDragChipShowsIconAndNameOnTheContainerColour()
    {
        const QString name = QStringLiteral("a rather long name");
        const QPixmap chip = TreeItemUtils::dragChip(QIcon(), name, 1.0);
        QVERIFY(chip.width() > QFontMetrics(QFont()).horizontalAdvance(name));
        const QImage image = chip.toImage();
        QCOMPARE(image.pixelColor(6, chip.height() / 2), customColors().containerColor1);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // rounded corners
    }

    void theOpenFileStaysSelectedAndFollowsTheContentPanel()
    {
        const QString root = workspace({ "a.md", "b.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        QTest::mouseClick(fileRow(ui.window.get(), root + "/a.md"), Qt::LeftButton);
        QVERIFY(fileRow(ui.window.get(), root + "/a.md")->isSelected());
        ui.panel->reloadWorkSpace();
        QVERIFY(fileRow(ui.window.get(), root + "/a.md")->isSelected());
        ui.content->loadContent(root + "/b.md"); // opened from elsewhere
        QVERIFY(!fileRow(ui.window.get(), root + "/a.md")->isSelected());
        QVERIFY(fileRow(ui.window.get(), root + "/b.md")->isSelected());
        QCOMPARE(fileRow(ui.window.get(), root + "/b.md")->currentFill(), customColors().containerColor1);
    }

    void fileAndFolderMenusListTheirEntriesInOrder()
    {
        const QString root = workspace({ "notes.md", "folder/" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        rightClick(fileRow(ui.window.get(), root + "/notes.md"));
        QTRY_VERIFY(openMenu() != nullptr);
        QCOMPARE(menuRows(openMenu()),
            (QStringList { "New note", "New folder", "New noteStream", "---", "Copy", "Paste", "Duplicate", "Move",
                "Show system location", "---", "Bookmark", "Rename", "Merge", "---", "Protect with password", "---",
                "Archive", "Delete: notes.md", "---", "Open As:" }));
        openMenu()->close();

        rightClick(folderRow(ui.window.get(), root + "/folder")->row());
        QTRY_VERIFY(openMenu() != nullptr);
        QCOMPARE(menuRows(openMenu()),
            (QStringList { "New note", "New noteStream", "New folder", "---", "Copy to clipboard", "Paste", "Duplicate",
                "Move", "Show system location", "---", "Bookmark", "Rename", "---", "Protect with password", "---",
                "Archive", "Delete: folder" }));
        // Entries without an action close the menu and change nothing.
        QVERIFY(choose("Archive"));
        QTRY_VERIFY(openMenu() == nullptr);
        QCOMPARE(filesBelow(root), (QStringList { "notes.md" }));
    }

    void newItemsGoNextToAFileAndIntoAFolder_data()
    {
        QTest::addColumn<bool>("onFolder");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("created");
        QTest::newRow("note beside a file") << false << "New note"
                                            << "idea.md";
        QTest::newRow("note stream beside a file") << false << "New noteStream"
                                                   << "idea.ns";
        QTest::newRow("note in a folder") << true << "New note"
                                          << "folder/idea.md";
        QTest::newRow("folder in a folder") << true << "New folder"
                                            << "folder/idea";
    }

    void newItemsGoNextToAFileAndIntoAFolder()
    {
        QFETCH(bool, onFolder);
        QFETCH(QString, entry);
        QFETCH(QString, created);
        const QString root = workspace({ "folder/", "file.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FolderTreeItem *folder = folderRow(ui.window.get(), root + "/folder");
        rightClick(onFolder ? folder->row() : static_cast<QWidget *>(fileRow(ui.window.get(), root + "/file.md")));
        QTRY_VERIFY(openMenu() != nullptr);
        QVERIFY(choose(entry));
        answerName(ui.window.get(), QStringLiteral("idea"));
        QTRY_VERIFY(QFileInfo::exists(root + "/" + created));
        if (onFolder) {
            QTRY_VERIFY(folderRow(ui.window.get(), root + "/folder")->isExpandedFlag());
        }
    }

    void namesThatLeaveTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("separator") << "../escape";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot") << ".";
    }

    void namesThatLeaveTheFolderAreRefused()
    {
        QFETCH(QString, name);
        const QString root = workspace({ "folder/" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        rightClick(folderRow(ui.window.get(), root + "/folder")->row());
        QTRY_VERIFY(openMenu() != nullptr);
        QVERIFY(choose("New folder"));
        QTRY_VERIFY(nameDialog(ui.window.get()) != nullptr);
        FileSystemDialog *dialog = nameDialog(ui.window.get());
        QTest::keyClicks(dialog->field(), name);
        QVERIFY(!dialog->confirmButton()->isEnabled());
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog->field(), Qt::Key_Escape);
        QTRY_VERIFY(nameDialog(ui.window.get()) == nullptr);
        QCOMPARE(treeBelow(m_documents.path() + "/ws"), (QMap<QString, QByteArray> { { "folder", "<folder>" } }));
    }

    void renameAndDeleteAskFirst()
    {
        const QString root = workspace({ "notes.md", "keep.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        rightClick(fileRow(ui.window.get(), root + "/notes.md"));
        QTRY_VERIFY(openMenu() != nullptr);
        QVERIFY(choose("Rename"));
        QTRY_VERIFY(nameDialog(ui.window.get()) != nullptr);
        QCOMPARE(nameDialog(ui.window.get())->field()->text(), QStringLiteral("notes"));
        answerName(ui.window.get(), QStringLiteral("renamed"));
        QTRY_VERIFY(fileRow(ui.window.get(), root + "/renamed.md") != nullptr);

        // Cancel deletes nothing; Yes deletes.
        for (const bool confirm : { false, true }) {
            rightClick(fileRow(ui.window.get(), root + "/keep.md"));
            QTRY_VERIFY(openMenu() != nullptr);
            QVERIFY(choose("Delete: keep.md"));
            QTRY_VERIFY(ui.window->findChild<BoolDialog *>() != nullptr);
            auto *question = ui.window->findChild<BoolDialog *>();
            QCOMPARE(question->titleLabel()->text(), QStringLiteral("delete \"keep.md\"?"));
            QCOMPARE(question->confirmButton()->text(), QStringLiteral("Yes"));
            QTest::mouseClick(confirm ? question->confirmButton() : question->cancelButton(), Qt::LeftButton);
            QTRY_VERIFY(ui.window->findChild<BoolDialog *>() == nullptr);
            if (confirm) {
                QTRY_VERIFY(!QFileInfo::exists(root + "/keep.md"));
                QTRY_VERIFY(fileRow(ui.window.get(), root + "/keep.md") == nullptr);
            } else {
                QCoreApplication::processEvents();
                QVERIFY(QFileInfo::exists(root + "/keep.md"));
            }
        }
    }

    void aLongPressOpensTheRowMenu()
    {
        const QString root = workspace({ "notes.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FileTreeItem *row = fileRow(ui.window.get(), root + "/notes.md");
        QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTRY_VERIFY(openMenu() != nullptr);
        QCOMPARE(menuRows(openMenu()).last(), QStringLiteral("Open As:"));
        QCOMPARE(openMenu()->pos(), ui.window->mapToGlobal(row->mapTo(ui.window.get(), row->rect().center())));
        openMenu()->close();
        QTest::mouseRelease(row, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(ui.content->openFile(), QString()); // the press was not a click
    }

    // A name longer than the panel is cut to the panel's width: no row reaches past the visible
    // area, so every folder's arrow stays in view, and a long press opens the menu inside the
    // panel; also after the panel is widened and narrowed.
    void longNamesAreCutToThePanelsWidth()
    {
        const QString longName = QString(160, QLatin1Char('w'));
        const QString root = workspace({ longName + "/inner.md", "short/" + longName + ".md", longName + ".md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FolderTreeItem *shortFolder = folderRow(ui.window.get(), root + "/short");
        QTest::mouseClick(shortFolder->row(), Qt::LeftButton);
        QTRY_VERIFY(fileRow(shortFolder, root + "/short/" + longName + ".md") != nullptr);
        QScrollArea *scroll = ui.panel->body()->scrollArea();
        QWidget *viewport = scroll->viewport();
        const auto rowsOutside = [&] {
            QStringList outside;
            for (HoverableContainer *row : shownRows<HoverableContainer>(ui.panel->body()->tree())) {
                const QRect box(row->mapTo(viewport, QPoint(0, 0)), row->size());
                if (box.left() < 0 || box.right() >= viewport->width()) {
                    outside.append(QStringLiteral("%1 at %2..%3 of %4")
                                       .arg(row->objectName())
                                       .arg(box.left())
                                       .arg(box.right())
                                       .arg(viewport->width()));
                }
            }
            return outside;
        };
        for (const double widthChange : { 0.0, 180.0, -250.0 }) {
            ui.panel->handleDragUpdate(widthChange);
            QTRY_COMPARE(rowsOutside(), QStringList());
            QCOMPARE(scroll->horizontalScrollBar()->value(), 0);
            FileTreeItem *row = fileRow(ui.window.get(), root + "/" + longName + ".md");
            QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            QTRY_VERIFY(openMenu() != nullptr);
            const QPoint menuInPanel = ui.panel->mapFromGlobal(openMenu()->pos());
            QVERIFY2(menuInPanel.x() < ui.panel->width(), qPrintable(QString::number(menuInPanel.x())));
            openMenu()->close();
            QTest::mouseRelease(row, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        }
    }

    // The pointer goes into the menu and on to elsewhere; when the menu closes, the window system
    // hands the row an enter again (the last place it saw the pointer), which must not bring the
    // highlight back while the pointer is not over the row.
    void aRowsHoverEndsWhenItsMenuClosesElsewhere()
    {
        const QString root = workspace({ "folder/", "notes.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        const QList<QWidget *> rows { folderRow(ui.window.get(), root + "/folder")->row(),
            fileRow(ui.window.get(), root + "/notes.md") };
        for (QWidget *widget : rows) {
            auto *row = qobject_cast<HoverableContainer *>(widget);
            QTest::mouseMove(row, QPoint(20, 10));
            QTRY_VERIFY(row->isHovered());
            rightClick(row);
            QTRY_VERIFY(openMenu() != nullptr);
            const QPoint elsewhere = ui.content->mapToGlobal(ui.content->rect().center());
            QCursor::setPos(elsewhere);
            openMenu()->close();
            QEnterEvent staleEnter(
                QPointF(20, 10), row->mapTo(row->window(), QPointF(20, 10)), row->mapToGlobal(QPointF(20, 10)));
            QApplication::sendEvent(row, &staleEnter);
            QTRY_VERIFY(!row->isHovered());
            QCOMPARE(row->currentFill().alpha(), 0);
        }
    }

    void openAsOffersEveryKindButUnsupported()
    {
        const QString root = workspace({ "story.txt" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        rightClick(fileRow(ui.window.get(), root + "/story.txt"));
        QTRY_VERIFY(openMenu() != nullptr);
        QVERIFY(choose("Open As:"));
        QTRY_VERIFY(openMenu() != nullptr && menuRows(openMenu()).size() == 7);
        QCOMPARE(menuRows(openMenu()), (QStringList { "Markdown", "Text", "Image", "Test", "Video", "Notes", "Code" }));
        QVERIFY(choose("Markdown"));
        QCOMPARE(ui.content->openFile(), root + "/story.txt");
        QCOMPARE(ui.content->chosenKind(), std::optional<FileType>(FileType::markdown));
    }

    void copyAndPasteGoThroughTheSystemClipboard()
    {
        const QString root = workspace({ "a.md", "target/", "other/x.txt" });
        MessageCapture messages;
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        // Copy in Quillbay, then paste into another folder.
        rightClick(fileRow(ui.window.get(), root + "/a.md"));
        QTRY_VERIFY(openMenu() != nullptr);
        QVERIFY(choose("Copy"));
        QTRY_VERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("a.md")));
        rightClick(folderRow(ui.window.get(), root + "/target")->row());
        QTRY_VERIFY(openMenu() != nullptr);
        QVERIFY(choose("Paste"));
        QTRY_VERIFY(QFileInfo::exists(root + "/target/a.md"));

        // Paste on the file's own row: a copy beside it.
        rightClick(fileRow(ui.window.get(), root + "/a.md"));
        QTRY_VERIFY(openMenu() != nullptr);
        QVERIFY(choose("Paste"));
        QTRY_VERIFY(QFileInfo::exists(root + "/a_copy1.md"));

        // Another program put a path list on the clipboard.
        QGuiApplication::clipboard()->setText(root + "/other/x.txt");
        rightClick(ui.panel->body()->dropArea());
        QTRY_VERIFY(openMenu() != nullptr);
        QVERIFY(choose("Paste"));
        QTRY_VERIFY(QFileInfo::exists(root + "/x.txt"));
    }

    void pastingAFolderIntoItselfIsRefused()
    {
        const QString root = workspace({ "outer/inner/a.md" });
        MessageCapture messages;
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        ClipboardService::instance().copyFile(root + "/outer");
        FolderTreeItem *outer = folderRow(ui.window.get(), root + "/outer");
        QTest::mouseClick(outer->row(), Qt::LeftButton);
        QTRY_VERIFY(folderRow(outer, root + "/outer/inner") != nullptr);
        rightClick(folderRow(outer, root + "/outer/inner")->row());
        QTRY_VERIFY(openMenu() != nullptr);
        QVERIFY(choose("Paste"));
        QTRY_VERIFY(messages.last().isError);
        QVERIFY2(
            messages.last().text.startsWith(QStringLiteral("Error pasting files: ")), qPrintable(messages.last().text));
        QCOMPARE(filesBelow(root), (QStringList { "outer/inner/a.md" }));
    }

    void rowsDroppedOnRowsMove_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("file into a folder") << "a.md"
                                            << "dir" << QStringList { "dir/a.md", "dir/sub/b.md" };
        QTest::newRow("file next to a file") << "dir/sub/b.md"
                                             << "a.md" << QStringList { "a.md", "b.md" };
        QTest::newRow("folder on a file does nothing") << "dir"
                                                       << "a.md" << QStringList { "a.md", "dir/sub/b.md" };
        QTest::newRow("folder into a folder") << "dir/sub"
                                              << "other" << QStringList { "a.md", "other/sub/b.md" };
    }

    void rowsDroppedOnRowsMove()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QStringList, after);
        const QString root = workspace({ "a.md", "dir/sub/b.md", "other/" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        QWidget *targetRow = QFileInfo(root + "/" + target).isDir()
            ? folderRow(ui.window.get(), root + "/" + target)->row()
            : static_cast<QWidget *>(fileRow(ui.window.get(), root + "/" + target));
        const auto data = rowData(root + "/" + dragged);
        QVERIFY(deliverDrag(targetRow, data.get()));
        QTRY_COMPARE(filesBelow(root), after);
    }

    void aFolderCannotBeDroppedIntoItself()
    {
        const QString root = workspace({ "dir/sub/b.md" });
        MessageCapture messages;
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FolderTreeItem *dir = folderRow(ui.window.get(), root + "/dir");
        const auto data = rowData(root + "/dir");
        QVERIFY(!deliverDrag(dir->row(), data.get())); // onto itself: not taken at all

        QTest::mouseClick(dir->row(), Qt::LeftButton);
        QTRY_VERIFY(folderRow(dir, root + "/dir/sub") != nullptr);
        QVERIFY(deliverDrag(folderRow(dir, root + "/dir/sub")->row(), data.get()));
        QTRY_VERIFY(messages.last().isError);
        QVERIFY2(
            messages.last().text.startsWith(QStringLiteral("Error moving item: ")), qPrintable(messages.last().text));
        QCOMPARE(filesBelow(root), (QStringList { "dir/sub/b.md" }));
    }

    void desktopDropsCopyIntoFolderRows()
    {
        const QString root = workspace({ "dest/pics/old.png", "dest/keep.txt" });
        const QString outside = makeWorkspace(
            m_documents.path(), QStringLiteral("desktop"), { "pics/new.png", "pics/deep/x.md", "f.txt" });
        ConsoleCapture console;
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FolderTreeItem *dest = folderRow(ui.window.get(), root + "/dest");
        const auto data = desktopData({ outside + "/pics", outside + "/gone.txt", outside + "/f.txt" });
        QVERIFY(deliverDrag(dest->row(), data.get()));
        QTRY_COMPARE(filesBelow(root + "/dest"),
            (QStringList { "f.txt", "keep.txt", "pics/deep/x.md", "pics/new.png", "pics/old.png" }));
        QVERIFY(console.lines().contains(QStringLiteral("Folder drop target triggered!")));
        QVERIFY(!static_cast<HoverableContainer *>(dest->row())->isHighlighted());
    }

    void aDesktopFolderDroppedIntoItselfIsRefused()
    {
        const QString root = workspace({ "dir/sub/b.md" });
        MessageCapture messages;
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FolderTreeItem *dir = folderRow(ui.window.get(), root + "/dir");
        QTest::mouseClick(dir->row(), Qt::LeftButton);
        QTRY_VERIFY(folderRow(dir, root + "/dir/sub") != nullptr);
        const auto data = desktopData({ root + "/dir" });
        QVERIFY(deliverDrag(folderRow(dir, root + "/dir/sub")->row(), data.get()));
        QTRY_VERIFY(messages.last().isError);
        QVERIFY2(
            messages.last().text.startsWith(QStringLiteral("Error copying items: ")), qPrintable(messages.last().text));
        QCOMPARE(filesBelow(root), (QStringList { "dir/sub/b.md" }));
    }

    // A drop replaces a file of the same name; a broken link of that name is no file, and
    // writing through it would create its target outside the workspace.
    void aDesktopFileDroppedOnABrokenLinkCreatesNothingThroughIt()
    {
        const QString root = workspace({ "dest/" });
        const QString target = makeWorkspace(m_documents.path(), QStringLiteral("elsewhere"), {});
        QVERIFY(QFile::link(target + "/created.txt", root + "/dest/f.txt"));
        const QString desktop = makeWorkspace(m_documents.path(), QStringLiteral("desktop"), { "f.txt" });
        MessageCapture messages;
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        const auto data = desktopData({ desktop + "/f.txt" });
        QVERIFY(deliverDrag(folderRow(ui.window.get(), root + "/dest")->row(), data.get()));
        QTRY_VERIFY(messages.last().isError);
        QCOMPARE(messages.last().text,
            "Error copying items: Exception: Cannot write " + root
                + "/dest/f.txt: a link to something that does not exist");
        QCOMPARE(filesBelow(target), QStringList());
        QVERIFY(QFileInfo(root + "/dest/f.txt").isSymLink());
    }

    void aDesktopFileDroppedIntoItsOwnFolderSurvives()
    {
        const QString root = workspace({ "a.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        writeTestFile(root + "/a.md", "precious\n");
        const auto data = desktopData({ root + "/a.md" });
        QVERIFY(deliverDrag(fileRow(ui.window.get(), root + "/a.md"), data.get()));
        QTRY_VERIFY(fileRow(ui.window.get(), root + "/a.md") != nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(readTestFile(root + "/a.md"), QByteArray("precious\n"));
    }

    void desktopFilesHoveringOpenAFolder()
    {
        const QString root = workspace({ "dir/a.md" });
        const QString outside = makeWorkspace(m_documents.path(), QStringLiteral("desktop"), { "f.txt" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        FolderTreeItem *dir = folderRow(ui.window.get(), root + "/dir");
        const auto data = desktopData({ outside + "/f.txt" });
        QVERIFY(deliverDrag(dir->row(), data.get(), false));
        QVERIFY(static_cast<HoverableContainer *>(dir->row())->isHighlighted());
        QTRY_VERIFY(dir->isExpandedFlag());
    }

    void theBoardShowsTheTreeOfItsFolder()
    {
        const QString root = workspace({ "dir/a.md", "dir/b.md" });
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        ui.board->loadBoardFolders(root + "/dir");
        auto *tree = ui.board->findChild<FileTreeSliver *>();
        QVERIFY(tree != nullptr);
        QCOMPARE(rootNames(tree), (QStringList { "a.md", "b.md" }));
        // The board may still be sliding open: its rows exist before they are all in view.
        FileTreeItem *row = nullptr;
        for (FileTreeItem *candidate : tree->findChildren<FileTreeItem *>()) {
            if (candidate->file() == root + "/dir/b.md") {
                row = candidate;
            }
        }
        QVERIFY(row != nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(ui.content->openFile(), root + "/dir/b.md");
        QVERIFY(ui.board->isOpen());
    }
};

QTEST_MAIN(FileTreeTest)

#include "FileTreeTest.moc"
