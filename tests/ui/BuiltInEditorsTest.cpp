// The window's editors plug into the content panel by kind.

#include "views/editors/BuiltInEditors.h"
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

#include <QtTest>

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

private:
    QTemporaryDir m_folder;
};

QTEST_MAIN(BuiltInEditorsTest)

#include "BuiltInEditorsTest.moc"
