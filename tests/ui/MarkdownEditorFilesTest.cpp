#include "MarkdownEditorFixture.h"
#include "services/FileManager.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/editors/BuiltInEditors.h"
#include "views/editors/markdown/MarkdownEditor.h"
#include "views/editors/text/TxtEditor.h"

#include <QFile>
#include <QTextCursor>

#include <memory>

using namespace quillbay;
using namespace quillbay::test;

/** The Markdown editor's file: unreadable and invalid files, and writing what was typed on closing. */
class MarkdownEditorFilesTest : public QObject
{
    Q_OBJECT

private:
    MarkdownTestFolder m_files;

private Q_SLOTS:
    void initTestCase() { registerBuiltInEditors(); }

    void anUnreadableFileShowsTheErrorPage_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("missing") << false;
        QTest::newRow("no read permission") << true;
    }

    void anUnreadableFileShowsTheErrorPage()
    {
        QFETCH(bool, locked);
        QString path = m_files.filePath("missing.test");
        if (locked) {
            QUILLBAY_SKIP_IF_ROOT();
            path = m_files.fileWith("locked.test", "secret");
            QFile::setPermissions(path, QFile::WriteOwner);
        }
        {
            MarkdownEditor editor(path, nullptr);
            editor.show();
            QCOMPARE(editor.findChild<QLabel *>("MarkdownEditorTitle")->text(), QStringLiteral("File Error"));
            auto *message = editor.findChild<QLabel *>("MarkdownEditorError");
            QVERIFY(message);
            QVERIFY2(message->text().startsWith("Error loading file: Exception: "), qPrintable(message->text()));
            QCOMPARE(editor.loadError(), message->text());
            QVERIFY(!field(editor));
            QVERIFY(!headerButton(editor, "MarkdownEditorSave"));
            editor.hide();
        }
        // Nothing is written for a file that could not be read, also when the editor closes.
        if (locked) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(readTestFile(path), QByteArray("secret"));
        } else {
            QVERIFY(!QFileInfo::exists(path));
        }
    }

    // Saving would write U+FFFD over the bytes that could not be read (an image opened as this
    // kind, a file in another encoding): such a file is shown, but never written from here.
    void invalidUtf8OpensReadOnlyAndIsNeverWritten()
    {
        const QByteArray content("ok \xFF\xFE end", 9);
        const QString path = m_files.fileWith("latin.test", content);
        {
            MarkdownEditor editor(path, nullptr);
            QVERIFY(showActive(editor));
            auto *notice = editor.findChild<QLabel *>("MarkdownEditorNotice");
            QVERIFY(notice->isVisible());
            QVERIFY2(notice->text().contains("never saved"), qPrintable(notice->text()));
            QCOMPARE(editor.text(), QStringLiteral("ok \uFFFD\uFFFD end"));
            QVERIFY(field(editor)->isReadOnly());
            QVERIFY(!headerButton(editor, "MarkdownEditorSave")->isEnabled());

            clickIntoField(editor);
            field(editor)->moveCursor(QTextCursor::End);
            QTest::keyClicks(field(editor), "!");
            QTest::mouseClick(formatButton(editor, "B"), Qt::LeftButton);
            QTest::mouseClick(headerButton(editor, "MarkdownEditorSave"), Qt::LeftButton);
            QCOMPARE(editor.text(), QStringLiteral("ok \uFFFD\uFFFD end"));
            editor.hide();
        }
        QCOMPARE(readTestFile(path), content);
    }

    void aValidFileShowsNoNotice()
    {
        MarkdownEditor editor(m_files.fileWith("plain.test", "fine"), nullptr);
        editor.show();
        QVERIFY(!editor.findChild<QLabel *>("MarkdownEditorNotice")->isVisible());
    }

    void closingWritesWhatWasTyped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("another file opened") << "other file";
        QTest::newRow("same file opened as text") << "open as text";
        QTest::newRow("panel cleared") << "clear";
    }

    void closingWritesWhatWasTyped()
    {
        QFETCH(QString, how);
        const QString path = m_files.fileWith("close.test", "draft");
        const QString other = m_files.fileWith("other.test", "other");
        ContentPanel panel;
        QVERIFY(showActive(panel));
        panel.loadContent(path);
        auto *editor = qobject_cast<MarkdownEditor *>(panel.currentEditor());
        QVERIFY(editor);
        clickIntoField(*editor);
        field(*editor)->moveCursor(QTextCursor::End);
        QTest::keyClicks(field(*editor), " typed");
        QSignalSpy announced(&FileManager::instance(), &FileManager::fileSaved);

        if (how == "other file") {
            panel.loadContent(other);
        } else if (how == "open as text") {
            panel.loadContentAs(path, FileType::text);
            // The next editor reads the file as it is made, and must find the typed text.
            auto *text = qobject_cast<TxtEditor *>(panel.currentEditor());
            QVERIFY(text);
            QCOMPARE(text->findChild<QPlainTextEdit *>()->toPlainText(), QStringLiteral("draft typed"));
        } else {
            panel.clearContent();
        }
        QCOMPARE(readTestFile(path), QByteArray("draft typed"));
        QCOMPARE(announced.count(), 0);
    }

    void aFailedWriteOnClosingIsShown()
    {
        MessageCapture messages;
        ConsoleCapture console;
        QTemporaryDir dir;
        const QString folder = dir.filePath("sub");
        const QString path = folder + "/lost.test";
        writeTestFile(path, "x");
        MarkdownEditor editor(path, nullptr);
        QVERIFY(showActive(editor));
        clickIntoField(editor);
        QTest::keyClicks(field(editor), "y");
        QVERIFY(QDir(folder).removeRecursively());
        editor.hide();
        QVERIFY(messages.last().isError);
        QVERIFY2(messages.last().text.startsWith("Error saving file: Exception: "), qPrintable(messages.last().text));
        QCOMPARE(console.linesStartingWith("Error saving file: ").size(), 1);
    }

    void closingWithoutChangesWritesNothing()
    {
        const QString path = m_files.fileWith("calm.test", "same");
        {
            MarkdownEditor editor(path, nullptr);
            QVERIFY(showActive(editor));
            clickIntoField(editor); // the marker shows, but the text is what was read
            QVERIFY(showsUnsaved(editor));
            QVERIFY(QFile::remove(path));
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    void destroyingWritesWhatWasTyped()
    {
        const QString path = m_files.fileWith("destroyed.test", "a");
        auto editor = std::make_unique<MarkdownEditor>(path, nullptr);
        QVERIFY(showActive(*editor));
        clickIntoField(*editor);
        field(*editor)->moveCursor(QTextCursor::End);
        QTest::keyClicks(field(*editor), "b");
        editor.reset();
        QCOMPARE(readTestFile(path), QByteArray("ab"));
    }

    void closingWhileASaveIsWrittenKeepsTheNewerText()
    {
        const QString path = m_files.fileWith("racing.test", "a");
        auto editor = std::make_unique<MarkdownEditor>(path, nullptr);
        QVERIFY(showActive(*editor));
        clickIntoField(*editor);
        field(*editor)->moveCursor(QTextCursor::End);
        QTest::keyClicks(field(*editor), "b");
        editor->_saveMarkdownFile();
        // Typed while "ab" may still be on its way to the disk; the close writes "abc" after it.
        QTest::keyClicks(field(*editor), "c");
        editor.reset();
        QCOMPARE(readTestFile(path), QByteArray("abc"));
    }

    void theContentPanelOpensTestFilesInIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("openAsTest");
        QTest::newRow(".test by its extension") << "check.test" << false;
        QTest::newRow(".md opened as Test") << "note.md" << true;
    }

    void theContentPanelOpensTestFilesInIt()
    {
        QFETCH(QString, name);
        QFETCH(bool, openAsTest);
        const QString path = m_files.fileWith(name, "content");
        ContentPanel panel;
        panel.resize(600, 400);
        if (openAsTest) {
            panel.loadContentAs(path, FileType::test);
        } else {
            panel.loadContent(path);
        }
        auto *editor = qobject_cast<MarkdownEditor *>(panel.currentEditor());
        QVERIFY(editor);
        QCOMPARE(editor->file(), path);
        QCOMPARE(editor->text(), QStringLiteral("content"));
    }
};

QTEST_MAIN(MarkdownEditorFilesTest)
#include "MarkdownEditorFilesTest.moc"
