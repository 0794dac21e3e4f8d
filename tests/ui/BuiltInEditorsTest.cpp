// The window's editors plug into the content panel by kind.

#include "views/editors/BuiltInEditors.h"
#include "common/PipeWatchdog.h"
#include "common/TestSupport.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/contentPanel/EditorRegistry.h"
#include "views/editors/code/CodeEditor.h"
#include "views/editors/image/ImageViewEditor.h"
#include "views/editors/markdown/MarkdownEditor.h"
#include "views/editors/markup/mEditor.h"
#include "views/editors/notes/NoteStreamEditor.h"
#include "views/editors/text/TxtEditor.h"
#include "views/editors/video/VideoPlayerEditor.h"

#include <QThreadPool>
#include <QtTest>

#include <sys/stat.h>

using namespace quillbay;

class BuiltInEditorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerBuiltInEditors(); }

    void eachKindOpensInItsEditor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << "notes.txt" << TxtEditor::staticMetaObject.className() << QString();
        QTest::newRow("image") << "picture.png" << ImageViewEditor::staticMetaObject.className() << QString();
        QTest::newRow("video") << "clip.mp4" << VideoPlayerEditor::staticMetaObject.className() << QString();
        QTest::newRow("test") << "draft.test" << MarkdownEditor::staticMetaObject.className() << QString();
        QTest::newRow("code") << "script.js" << CodeEditor::staticMetaObject.className() << QString();
        QTest::newRow("notes") << "stream.ns" << NoteStreamEditor::staticMetaObject.className() << QString();
        QTest::newRow("markdown") << "note.md" << mEditor::staticMetaObject.className() << QString();
        // Every kind has its editor now; only files of no known kind get the plain panel.
        QTest::newRow("unsupported") << "archive.zip" << QString() << "Unsupported/Unknown File Type: Unsupported";
    }

    void eachKindOpensInItsEditor()
    {
        QFETCH(QString, name);
        QFETCH(QString, editorClass);
        QFETCH(QString, message);
        const QString file = QDir(m_folder.path()).filePath(name);
        test::writeTestFile(file, "content");

        ContentPanel panel;
        panel.resize(800, 600);
        panel.loadContent(file);
        if (editorClass.isEmpty()) {
            QVERIFY(!panel.currentEditor());
            QCOMPARE(panel.message(), message);
        } else {
            QVERIFY(panel.currentEditor());
            QCOMPARE(QString::fromLatin1(panel.currentEditor()->metaObject()->className()), editorClass);
        }
    }

    // A pipe named like a file of each kind: whichever editor opens, the window goes on answering
    // and no reader (on this thread or a worker) waits for a writer that may never come.
    void noEditorWaitsOnAPipe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("text") << "pipe.txt";
        QTest::newRow("image") << "pipe.png";
        QTest::newRow("video") << "pipe.mp4";
        QTest::newRow("test") << "pipe.test";
        QTest::newRow("code") << "pipe.js";
        QTest::newRow("notes") << "pipe.ns";
        QTest::newRow("markdown") << "pipe.md";
    }

    void noEditorWaitsOnAPipe()
    {
        QFETCH(QString, name);
        const QString pipe = QDir(m_folder.path()).filePath(name);
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        test::PipeWatchdog watchdog(pipe);
        {
            ContentPanel panel;
            panel.resize(800, 600);
            panel.show();
            panel.loadContent(pipe);
            QVERIFY(panel.currentEditor());
            // Loads that run on workers have finished, whatever they found.
            QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
            QCoreApplication::processEvents();
        }
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QVERIFY2(!watchdog.hadToRelease(), "an editor opened the pipe and waited on it");
        struct stat status = {};
        QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    }

private:
    QTemporaryDir m_folder;
};

QTEST_MAIN(BuiltInEditorsTest)

#include "BuiltInEditorsTest.moc"
