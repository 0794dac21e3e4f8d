#include "widgets/contextMenu/CommonContextMenuItems.h"
#include "FileTreeFixture.h"
#include "common/TestSupport.h"
#include "services/FileManager.h"
#include "widgets/dialogs/BoolDialog.h"
#include "widgets/dialogs/FileSystemDialog.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

namespace {

ContextMenuItem entryLabelled(const QList<ContextMenuItem> &entries, const QString &label)
{
    for (const ContextMenuItem &entry : entries) {
        if (entry.label == label) {
            return entry;
        }
    }
    return {};
}

} // namespace

/** The shared menu entries, run as a menu runs them: their action, on behalf of a window. */
class CommonContextMenuItemsTest : public QObject
{
    Q_OBJECT

    TestDocuments m_documents;

private Q_SLOTS:
    void initTestCase() { QCoro::waitFor(FileManager::instance().initialize()); }

    void pastingAFolderIntoItselfIsRefusedHoweverItsPathIsWritten_data()
    {
        // The clipboard line, relative to the workspace; the paste goes into outer/inner.
        QTest::addColumn<QString>("line");
        QTest::newRow("the parent itself") << "outer";
        QTest::newRow("the parent with a trailing separator") << "outer/";
        QTest::newRow("the target with a trailing separator") << "outer/inner/";
        QTest::newRow("the target through ..") << "outer/inner/../inner";
        QTest::newRow("a link to the parent") << "link";
    }

    void pastingAFolderIntoItselfIsRefusedHoweverItsPathIsWritten()
    {
        QFETCH(QString, line);
        const QString root = makeWorkspace(m_documents.path(), QStringLiteral("ws"), { "outer/inner/a.md" });
        QVERIFY(QFile::link(root + "/outer", root + "/link"));
        const QMap<QString, QByteArray> before = treeBelow(root);
        QWidget window;
        MessageCapture messages;
        QGuiApplication::clipboard()->setText(root + "/" + line);

        const ContextMenuItem paste = CommonContextMenuItems::getPasteItem(&window, {}, root + "/outer/inner");
        QCOMPARE(paste.label, QStringLiteral("Paste"));
        paste.action();

        QTRY_VERIFY(!messages.messages().isEmpty());
        QVERIFY(messages.last().isError);
        QVERIFY2(
            messages.last().text.startsWith(QStringLiteral("Error pasting files: ")), qPrintable(messages.last().text));
        QCOMPARE(treeBelow(root), before);
    }

    // A change the file system refuses leaves the tree as it was: the window must say why, or
    // the click looks like one that did nothing. The console keeps its line too.
    void refusedChangesAreShownInTheWindow_data()
    {
        QTest::addColumn<QString>("menu"); // whose entries: "file" (of a.md) or "new" (in `folder`)
        QTest::addColumn<QString>("folder"); // below the workspace
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("answer"); // typed into the name dialog; empty: "Yes" to delete
        QTest::addColumn<QString>("message");
        QTest::newRow("a name too long for the file system")
            << "new"
            << ""
            << "New note" << QString(300, u'n') << "Error creating item: ";
        QTest::newRow("creating in a folder that vanished") << "new"
                                                            << "gone"
                                                            << "New folder"
                                                            << "ideas"
                                                            << "Error creating item: ";
        QTest::newRow("a rename onto a taken name") << "file"
                                                    << ""
                                                    << "Rename"
                                                    << "b"
                                                    << "Error renaming item: ";
        QTest::newRow("deleting what vanished") << "vanished"
                                                << ""
                                                << "Delete: a.md"
                                                << ""
                                                << "Error deleting item: ";
        QTest::newRow("deleting in a read-only folder") << "locked"
                                                        << ""
                                                        << "Delete: a.md"
                                                        << ""
                                                        << "Error deleting item: ";
    }

    void refusedChangesAreShownInTheWindow()
    {
        QFETCH(QString, menu);
        QFETCH(QString, folder);
        QFETCH(QString, entry);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        if (menu == "locked") {
            QUILLBAY_SKIP_IF_ROOT();
        }
        const QString root
            = makeWorkspace(m_documents.path(), QStringLiteral("refused"), { "a.md", "b.md", "gone/x.md" });
        const QString target = folder.isEmpty() ? root : root + "/" + folder;
        QVERIFY(QDir(root + "/gone").removeRecursively());
        QWidget window;
        window.resize(600, 400);
        window.show();
        MessageCapture messages;
        ConsoleCapture console;
        const auto none = [] {};
        QList<ContextMenuItem> entries = menu == "new"
            ? CommonContextMenuItems::getNewItemMenuItems(&window, none, target)
            : CommonContextMenuItems::getFileOperationMenuItems(&window, "a.md", root + "/a.md", none, none, none);
        if (menu == "vanished") {
            QVERIFY(QFile::remove(root + "/a.md"));
        }
        if (menu == "locked") {
            QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QMap<QString, QByteArray> before = treeBelow(root);

        const ContextMenuItem chosen = entryLabelled(entries, entry);
        QVERIFY(chosen.action);
        chosen.action();
        if (answer.isEmpty()) {
            BoolDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = window.findChild<BoolDialog *>()) != nullptr);
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        } else {
            FileSystemDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = window.findChild<FileSystemDialog *>()) != nullptr);
            dialog->field()->setText(answer);
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        }

        QTRY_VERIFY(!messages.messages().isEmpty());
        QFile::setPermissions(root, ownerAll);
        QVERIFY(messages.last().isError);
        QVERIFY2(messages.last().text.startsWith(message), qPrintable(messages.last().text));
        QVERIFY2(messages.last().text.size() > message.size(), "the reason follows");
        QCOMPARE(console.linesStartingWith(message), QStringList { messages.last().text });
        QCOMPARE(treeBelow(root), before);
    }
};

QTEST_MAIN(CommonContextMenuItemsTest)

#include "CommonContextMenuItemsTest.moc"
