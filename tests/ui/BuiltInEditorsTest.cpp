// The window's editors plug into the content panel by kind.

#include "views/editors/BuiltInEditors.h"
#include "FileTreeFixture.h"
#include "common/PipeWatchdog.h"
#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/contentPanel/EditorRegistry.h"
#include "views/editors/code/CodeEditor.h"
#include "views/editors/image/ImageViewEditor.h"
#include "views/editors/markdown/MarkdownEditor.h"
#include "views/editors/markup/MEditableText.h"
#include "views/editors/markup/mEditor.h"
#include "views/editors/notes/GrowingTextEdit.h"
#include "views/editors/notes/NoteInputBar.h"
#include "views/editors/notes/NoteStreamEditor.h"
#include "views/editors/text/TxtEditor.h"
#include "views/editors/video/VideoPlayerEditor.h"

#include <Qsci/qsciscintilla.h>

#include <QPlainTextEdit>
#include <QPointer>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

using namespace quillbay;
using namespace quillbay::test;

namespace {

/** A file of each kind whose editor holds text the user types. */
void addKindsThatHoldText()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("markdown") << "note.md";
    QTest::newRow("text") << "notes.txt";
    QTest::newRow("code") << "script.js";
    QTest::newRow("test") << "draft.test";
    QTest::newRow("notes") << "stream.ns";
}

/** Types into the editor's text as a user would: in the note-stream editor, a new note. */
void typeInto(QWidget *editor, const QString &typed)
{
    QWidget *field = nullptr;
    if (auto *code = qobject_cast<CodeEditor *>(editor)) {
        QTRY_VERIFY(code->isLoaded());
        field = code->textController();
    } else if (auto *notes = qobject_cast<NoteStreamEditor *>(editor)) {
        field = notes->inputBar()->field();
    } else if (auto *markup = qobject_cast<mEditor *>(editor)) {
        field = markup->editableText();
    } else {
        field = editor->findChild<QPlainTextEdit *>();
    }
    QVERIFY(field);
    field->setFocus();
    QTest::keyClicks(field, typed);
    if (qobject_cast<NoteStreamEditor *>(editor)) {
        QTest::keyClick(field, Qt::Key_Return);
    }
}

/** The text and code editors' save button in their header. */
QToolButton *saveButton(QWidget *editor)
{
    QToolButton *save = nullptr;
    for (QToolButton *button : editor->findChildren<QToolButton *>()) {
        if (button->objectName().endsWith(QLatin1String("Save"))) {
            save = button;
        }
    }
    return save;
}

/** The text an editor of the Text or Code kind shows, once it has read its file. */
QString shownText(QWidget *editor)
{
    if (auto *code = qobject_cast<CodeEditor *>(editor)) {
        if (!code->isLoaded()) {
            QSignalSpy loaded(code, &CodeEditor::loadFinished);
            loaded.wait(5000);
        }
        return code->textController()->text();
    }
    auto *field = editor ? editor->findChild<QPlainTextEdit *>() : nullptr;
    return field ? field->toPlainText() : QStringLiteral("(no text editor)");
}

} // namespace

class BuiltInEditorsTest : public QObject
{
    Q_OBJECT

    TestDocuments m_documents;

private Q_SLOTS:
    void initTestCase()
    {
        QCoro::waitFor(FileManager::instance().initialize());
        registerBuiltInEditors();
    }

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

    // With the board shut, a click on a file row shuts the board first, which closes the open
    // file; clicking the open file's row must not trade its editor for a fresh one.
    void reselectingTheOpenRowKeepsItsEditor_data()
    {
        addKindsThatHoldText();
        QTest::newRow("opened as code") << "tool.py";
    }

    void reselectingTheOpenRowKeepsItsEditor()
    {
        QFETCH(QString, name);
        const QString root = makeWorkspace(m_documents.path(), QStringLiteral("reselect"), { name });
        const QString file = root + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1String(".ns"))) {
            writeTestFile(file, "[]");
        }
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        if (name.endsWith(QLatin1String(".py"))) {
            ui.content->loadContentAs(file, FileType::code);
        } else {
            QTest::mouseClick(fileRow(ui.window.get(), file), Qt::LeftButton);
        }
        QPointer<QWidget> editor = ui.content->currentEditor();
        QVERIFY(editor);
        typeInto(editor, QStringLiteral("typed"));

        QTest::mouseClick(fileRow(ui.window.get(), file), Qt::LeftButton);
        QCOMPARE(ui.content->openFile(), file);
        QCOMPARE(ui.content->currentEditor(), editor.data());
        QCoreApplication::processEvents();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
    }

    // The editor that replaces another on the same file reads it only after the other one has
    // written what it held, so it shows what was typed and does not write older text over it.
    void theNextEditorReadsWhatTheLastOneHeld_data() { addKindsThatHoldText(); }

    void theNextEditorReadsWhatTheLastOneHeld()
    {
        QFETCH(QString, name);
        const QString root = makeWorkspace(m_documents.path(), QStringLiteral("handover"), { name });
        const QString file = root + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1String(".ns"))) {
            writeTestFile(file, "[]");
        }
        TreeWindow ui;
        ui.panel->loadWorkSpaceFolders(root);
        QTest::mouseClick(fileRow(ui.window.get(), file), Qt::LeftButton);
        QVERIFY(ui.content->currentEditor());
        typeInto(ui.content->currentEditor(), QStringLiteral("handed over"));

        const FileType next = name.endsWith(".txt") ? FileType::code : FileType::text;
        ui.content->loadContentAs(file, next);
        QVERIFY2(shownText(ui.content->currentEditor()).contains(QStringLiteral("handed over")),
            qPrintable(shownText(ui.content->currentEditor())));
        ui.content->clearContent();
        QCoreApplication::processEvents();
        QVERIFY(QString::fromUtf8(readTestFile(file)).contains(QStringLiteral("handed over")));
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

    // The text and code editors write what they hold when they close, wherever the file is by
    // then; a file deleted behind them stays deleted.
    void closingWritesWhatWasNotSaved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("close");
        for (const QString name : { "notes.txt", "script.js" }) {
            for (const QString close :
                { "another file opens", "panel cleared", "panel goes", "renamed first", "deleted first" }) {
                QTest::newRow(qPrintable(name + ", " + close)) << name << close;
            }
        }
    }

    void closingWritesWhatWasNotSaved()
    {
        QFETCH(QString, name);
        QFETCH(QString, close);
        const QString root = makeWorkspace(m_documents.path(), QStringLiteral("closing"), { name, "other.md" });
        const QString file = root + QLatin1Char('/') + name;
        const QString renamed = root + QStringLiteral("/renamed") + name.mid(name.indexOf('.'));
        auto panel = std::make_unique<ContentPanel>();
        panel->resize(800, 600);
        panel->show();
        panel->loadContent(file);
        QPointer<QWidget> editor = panel->currentEditor();
        typeInto(editor, QStringLiteral("kept "));

        QString writtenTo = file;
        if (close == "renamed first") {
            FileManager::instance().renameFileEntity(file, Paths::lastSegment(renamed));
            QCOMPARE(panel->currentEditor(), editor.data());
            QCOMPARE(panel->openFile(), renamed);
            writtenTo = renamed;
        } else if (close == "deleted first") {
            FileManager::instance().deleteFileSynced(file, root, file);
            writtenTo.clear();
        }
        if (close == "panel cleared") {
            panel->clearContent();
        } else if (close == "panel goes") {
            panel.reset();
        } else {
            panel->loadContent(root + QStringLiteral("/other.md"));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editor);

        if (writtenTo.isEmpty()) {
            QVERIFY(!QFileInfo::exists(file));
            return;
        }
        QCOMPARE(QString::fromUtf8(readTestFile(writtenTo)), QStringLiteral("kept text\n"));
        QCOMPARE(QFileInfo::exists(file), writtenTo == file);
    }

    // A save asked for with the button may still wait for its turn when the editor closes: the
    // close writes the newer text at once, and the older save, when its turn comes, gives way.
    void aSaveStillWaitingGivesWayToTheClose_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("text") << "notes.txt";
        QTest::newRow("code") << "script.js";
    }

    void aSaveStillWaitingGivesWayToTheClose()
    {
        QFETCH(QString, name);
        const QString root = makeWorkspace(m_documents.path(), QStringLiteral("waiting"), { name, "other.md" });
        const QString file = root + QLatin1Char('/') + name;
        ContentPanel panel;
        panel.show();
        panel.loadContent(file);
        QWidget *editor = panel.currentEditor();
        typeInto(editor, QStringLiteral("first "));
        {
            HeldPool pool; // the save's write waits for the pool
            QToolButton *save = saveButton(editor);
            QVERIFY(save);
            QTest::mouseClick(save, Qt::LeftButton);
            typeInto(editor, QStringLiteral("second "));
            panel.loadContent(root + QStringLiteral("/other.md"));
            QCOMPARE(readTestFile(file), QByteArray("first second text\n"));
        }
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(readTestFile(file), QByteArray("first second text\n"));
    }

    // A save asked for with the button may still wait for its turn when the file, or the folder
    // holding it, is renamed or deleted. It never writes the old path afterwards: after a rename
    // the saved text is at the new path and the editor's newer text follows it there; after a
    // delete nothing comes back.
    void aSaveStillWaitingNeverWritesTheOldPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("change");
        for (const QString name : { "notes.txt", "script.js" }) {
            for (const QString change : { "file renamed", "folder renamed", "file deleted" }) {
                QTest::newRow(qPrintable(name + ", " + change)) << name << change;
            }
        }
    }

    void aSaveStillWaitingNeverWritesTheOldPath()
    {
        QFETCH(QString, name);
        QFETCH(QString, change);
        const QString root = makeWorkspace(m_documents.path(), QStringLiteral("changed"), { "other.md" });
        const QString file = root + QStringLiteral("/inner/") + name;
        writeTestFile(file, "text\n");
        QString moved;
        ContentPanel panel;
        panel.show();
        panel.loadContent(file);
        QWidget *editor = panel.currentEditor();
        typeInto(editor, QStringLiteral("first "));
        {
            HeldPool pool; // the save's write waits for the pool
            QToolButton *save = saveButton(editor);
            QVERIFY(save);
            QTest::mouseClick(save, Qt::LeftButton);
            typeInto(editor, QStringLiteral("second "));
            if (change == "file renamed") {
                moved = root + QStringLiteral("/inner/renamed") + name.mid(name.indexOf('.'));
                FileManager::instance().renameFileEntity(file, Paths::lastSegment(moved));
            } else if (change == "folder renamed") {
                moved = root + QStringLiteral("/outer/") + name;
                FileManager::instance().renameFileEntity(root + QStringLiteral("/inner"), QStringLiteral("outer"));
            } else {
                FileManager::instance().deleteFileSynced(file, root, file);
            }
        }
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::processEvents();
        QVERIFY(!QFileInfo::exists(file));
        if (!moved.isEmpty()) {
            QCOMPARE(panel.openFile(), moved);
            QCOMPARE(readTestFile(moved), QByteArray("first text\n"));
        }

        panel.loadContent(root + QStringLiteral("/other.md"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QFileInfo::exists(file));
        if (!moved.isEmpty()) {
            QCOMPARE(readTestFile(moved), QByteArray("first second text\n"));
        }
    }

    // The note-stream editor's delayed save may be handed to the file manager and still wait
    // for its write when the editor closes: the close writes the notes before the next editor
    // reads the file.
    void aNoteStreamSaveStillWaitingLandsBeforeTheNextEditorReads()
    {
        const QString root = makeWorkspace(m_documents.path(), QStringLiteral("stream"), {});
        const QString file = root + QStringLiteral("/stream.ns");
        writeTestFile(file, "[]");
        ContentPanel panel;
        panel.show();
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel)); // the input field acts on Enter only with the focus
        panel.loadContent(file);
        auto *notes = qobject_cast<NoteStreamEditor *>(panel.currentEditor());
        QVERIFY(notes);
        typeInto(notes, QStringLiteral("written first"));
        QVERIFY(notes->hasPendingSave());
        HeldPool pool; // the delayed save's write waits for the pool
        QTRY_VERIFY(!notes->hasPendingSave());
        QCOMPARE(readTestFile(file), QByteArray("[]"));

        panel.loadContentAs(file, FileType::text);
        QVERIFY2(shownText(panel.currentEditor()).contains(QStringLiteral("written first")),
            qPrintable(shownText(panel.currentEditor())));
    }

    // The write on close fails (the file made read-only, or turned into a folder behind the
    // window's back, which stops root too): the panel keeps the editor, with what was typed, on
    // its file, and the tree marks that file's row, whatever was asked for instead; once the
    // write can land, the switch goes through.
    void aFailedWriteOnCloseKeepsTheEditorAndItsText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("readOnly");
        const QStringList names { "note.md", "notes.txt", "script.js", "draft.test", "stream.ns" };
        for (const QString &name : names) {
            for (const QString close : { "another row clicked", "open as", "panel cleared" }) {
                QTest::newRow(qPrintable(name + ", " + close)) << name << close << false;
            }
            QTest::newRow(qPrintable(name + ", read-only")) << name << QStringLiteral("another row clicked") << true;
        }
    }

    void aFailedWriteOnCloseKeepsTheEditorAndItsText()
    {
        QFETCH(QString, name);
        QFETCH(QString, close);
        QFETCH(bool, readOnly);
        if (readOnly) {
            QUILLBAY_SKIP_IF_ROOT();
        }
        const QString root = makeWorkspace(m_documents.path(), QStringLiteral("failing"), { name, "other.md" });
        const QString file = root + QLatin1Char('/') + name;
        const QString other = root + QStringLiteral("/other.md");
        if (name.endsWith(QLatin1String(".ns"))) {
            writeTestFile(file, "[]");
        }
        TreeWindow ui;
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get())); // the note field acts on Enter only with the focus
        ui.panel->loadWorkSpaceFolders(root);
        QTest::mouseClick(fileRow(ui.window.get(), file), Qt::LeftButton);
        QPointer<QWidget> editor = ui.content->currentEditor();
        QVERIFY(editor);
        typeInto(editor, QStringLiteral("kept"));
        const QFileDevice::Permissions writable = QFile::permissions(file);
        if (readOnly) {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file));
        }

        const auto switchAway = [&] {
            if (close == "another row clicked") {
                QTest::mouseClick(fileRow(ui.window.get(), other), Qt::LeftButton);
            } else if (close == "open as") {
                ui.content->loadContentAs(file, name.endsWith(".txt") ? FileType::code : FileType::text);
            } else {
                ui.content->clearContent();
            }
        };
        {
            ConsoleCapture console;
            switchAway();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // One try and one report per click, also where the click first shuts the board.
            QCOMPARE(console.linesStartingWith(QStringLiteral("Error saving ")).size(), 1);
        }
        QVERIFY(editor);
        QCOMPARE(ui.content->currentEditor(), editor.data());
        QVERIFY(editor->isVisible());
        QCOMPARE(ui.content->openFile(), file);
        QVERIFY(!ui.content->chosenKind());
        QVERIFY(fileRow(ui.window.get(), file)->isSelected());
        QVERIFY(!fileRow(ui.window.get(), other)->isSelected());

        // The file can be written again: the next switch writes the text.
        QVERIFY(readOnly ? QFile::setPermissions(file, writable) : QDir().rmdir(file));
        switchAway();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editor);
        QVERIFY2(
            QString::fromUtf8(readTestFile(file)).contains(QStringLiteral("kept")), readTestFile(file).constData());
    }

    // The note-stream editor's delayed save failed before the close: the notes are still only on
    // screen, so the close writes them, and keeps the editor while that fails too.
    void aNoteStreamWhoseDelayedSaveFailedIsWrittenOnClose()
    {
        const QString root = makeWorkspace(m_documents.path(), QStringLiteral("stream-failed"), {});
        const QString file = root + QStringLiteral("/stream.ns");
        writeTestFile(file, "[]");
        ContentPanel panel;
        panel.show();
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel)); // the input field acts on Enter only with the focus
        panel.loadContent(file);
        QPointer<QWidget> notes = panel.currentEditor();
        QVERIFY(qobject_cast<NoteStreamEditor *>(notes));
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
        typeInto(notes, QStringLiteral("only on screen"));
        QTRY_VERIFY(!qobject_cast<NoteStreamEditor *>(notes)->hasPendingSave());
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::processEvents();

        panel.clearContent();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(notes);
        QCOMPARE(panel.openFile(), file);

        QVERIFY(QDir().rmdir(file));
        panel.clearContent();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!notes);
        QVERIFY2(readTestFile(file).contains("only on screen"), readTestFile(file).constData());
    }

private:
    QTemporaryDir m_folder;
};

QTEST_MAIN(BuiltInEditorsTest)

#include "BuiltInEditorsTest.moc"
