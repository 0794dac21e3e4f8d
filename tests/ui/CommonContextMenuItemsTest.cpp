#include "widgets/contextMenu/CommonContextMenuItems.h"
#include "FileTreeFixture.h"
#include "common/TestSupport.h"
#include "services/FileManager.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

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
};

QTEST_MAIN(CommonContextMenuItemsTest)

#include "CommonContextMenuItemsTest.moc"
