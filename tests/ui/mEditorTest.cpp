#include "views/editors/markup/mEditor.h"
#include "common/TestSupport.h"
#include "models/BuiltInThemes.h"
#include "models/ThemeModel.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "theme/AppTheme.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/editors/BuiltInEditors.h"
#include "views/editors/markup/MEditableText.h"
#include "views/editors/markup/MTextEditingController.h"
#include "views/editors/markup/MarkupParser.h"
#include "views/editors/markup/MarkupPatterns.h"
#include "widgets/common/SnackBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace quillbay;
using namespace quillbay::test;

namespace {

/** A window holding the editor and, beside it, a button that never takes the focus. */
struct Window
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    mEditor *editor = nullptr;
    QPushButton *outside = nullptr;

    explicit Window(const QString &file)
    {
        auto *layout = new QVBoxLayout(window.get());
        editor = new mEditor(file, window.get());
        outside = new QPushButton(QStringLiteral("outside"), window.get());
        outside->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(editor, 1);
        layout->addWidget(outside);
        window->resize(640, 480);
        window->show();
        window->activateWindow();
    }

    MEditableText *text() const { return editor->editableText(); }
};

QString tooltipOf(mEditor *editor, const char *name)
{
    return editor->findChild<QToolButton *>(name)->toolTip();
}

/** The formats the field draws over the characters [start, start + length) of `block`. */
QTextCharFormat drawnFormat(const QTextBlock &block, int start)
{
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.start <= start && start < range.start + range.length) {
            return range.format;
        }
    }
    return QTextCharFormat();
}

/** How many of the file manager's "saved" signals were for `path` (earlier tests' editors may still
 *  be finishing saves of their own files). */
int savesOf(const QSignalSpy &saved, const QString &path)
{
    return int(std::count_if(saved.cbegin(), saved.cend(),
        [&path](const QList<QVariant> &signal) { return signal.first().toString() == path; }));
}

/** The document's text in runs of one character format each, lines joined by line feeds. */
QList<std::pair<QString, QTextCharFormat>> formattedRuns(const QTextDocument *document)
{
    QList<std::pair<QString, QTextCharFormat>> runs;
    const auto add = [&runs](const QString &text, const QTextCharFormat &format) {
        if (!runs.isEmpty() && runs.last().second == format) {
            runs.last().first += text;
        } else {
            runs.append({ text, format });
        }
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            add(it.fragment().text(), it.fragment().charFormat());
        }
        if (block.next().isValid()) {
            add(QStringLiteral("\n"), block.next().charFormat());
        }
    }
    return runs;
}

QPoint pointAt(MEditableText *text, int position)
{
    QTextCursor cursor(text->document());
    cursor.setPosition(position);
    return text->cursorRect(cursor).center();
}

/** Clicks into the field at the end of its text, so it has the focus as after a user's click. */
void focusField(MEditableText *text)
{
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, pointAt(text, text->document()->characterCount() - 1));
    QTRY_VERIFY(text->hasFocus());
}

} // namespace

class mEditorTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString note(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        writeTestFile(path, content);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const ThemeData theme = AppTheme::lightTheme(BuiltInThemes::light());
        setAppliedTheme(theme);
        qApp->setPalette(theme.palette);
    }

    void opensInEditMode()
    {
        Window w(note("open.md", "# Title\nsome **bold** text\n"));
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QCOMPARE(w.editor->findChild<QLabel *>("mEditorTitle")->text(), QStringLiteral("open.md"));
        QCOMPARE(tooltipOf(w.editor, "mEditorModeToggle"), QStringLiteral("Switch to Preview(Ctrl+E)"));
        QCOMPARE(tooltipOf(w.editor, "mEditorSave"), QStringLiteral("Save File"));
        QCOMPARE(w.text()->toPlainText(), QStringLiteral("# Title\nsome **bold** text\n"));
        QCOMPARE(w.editor->lastSavedText(), QStringLiteral("# Title\nsome **bold** text\n"));
        QVERIFY(!w.text()->isReadOnly());
        // The key handler around the text holds the focus when the editor opens.
        QWidget *body = w.editor->findChild<QWidget *>("mEditorBody");
        QTRY_VERIFY(body->hasFocus());
        QTest::keyClick(body, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(w.editor->isPreview());
        QTest::keyClick(body, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!w.editor->isPreview());

        const QTextBlock heading = w.text()->document()->firstBlock();
        QCOMPARE(drawnFormat(heading, 0).intProperty(QTextFormat::FontPixelSize), 28);
        QCOMPARE(drawnFormat(heading.next(), 7).fontWeight(), 700); // the "b" of bold
        QVERIFY(!drawnFormat(heading.next(), 0).hasProperty(QTextFormat::FontWeight));
        // Every line has the base style's height, the heading's too.
        for (QTextBlock block = heading; block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
            QCOMPARE(block.blockFormat().lineHeight(), qreal(MEditableText::kLineHeight));
        }
    }

    // A long note opens at its first line, the cursor at its start.
    void aLongNoteOpensAtItsTop()
    {
        QString text;
        for (int line = 0; line < 200; ++line) {
            text += QStringLiteral("line %1 of a long note\n").arg(line);
        }
        Window w(note("long.md", text.toUtf8()));
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QCOMPARE(w.text()->textCursor().position(), 0);
        QCOMPARE(w.editor->controller()->selection(), (TextSelection { 0, 0 }));
        QVERIFY(w.text()->verticalScrollBar()->maximum() > 0);
        QCOMPARE(w.text()->verticalScrollBar()->value(), 0);
    }

    void stylesWhatIsTyped()
    {
        Window w(note("typed.md", ""));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        focusField(w.text());
        QTest::keyClicks(w.text(), "a **b** c");
        QTest::keyClick(w.text(), Qt::Key_Return);
        QTest::keyClicks(w.text(), "## Next");
        QCOMPARE(w.editor->controller()->text(), QStringLiteral("a **b** c\n## Next"));
        const QTextBlock first = w.text()->document()->firstBlock();
        QCOMPARE(drawnFormat(first, 4).fontWeight(), 700);
        QVERIFY(!drawnFormat(first, 0).hasProperty(QTextFormat::FontWeight));
        QCOMPARE(drawnFormat(first.next(), 3).intProperty(QTextFormat::FontPixelSize), 24);
        QCOMPARE(first.next().blockFormat().lineHeight(), qreal(MEditableText::kLineHeight));
        // Taking a star away ends the bold span at once.
        QTest::keyClick(w.text(), Qt::Key_Up);
        QTest::keyClick(w.text(), Qt::Key_End);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(w.text(), Qt::Key_Left);
        }
        QTest::keyClick(w.text(), Qt::Key_Backspace);
        QCOMPARE(w.editor->controller()->text(), QStringLiteral("a **b* c\n## Next"));
        QVERIFY(!drawnFormat(w.text()->document()->firstBlock(), 4).hasProperty(QTextFormat::FontWeight));

        // Undo goes through the same road as typing.
        QTest::keyClick(w.text(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.editor->controller()->text(), QStringLiteral("a **b** c\n## Next"));
        QCOMPARE(drawnFormat(w.text()->document()->firstBlock(), 4).fontWeight(), 700);

        // Pasted lines arrive as plain text, styled, each with the base line height.
        QApplication::clipboard()->setText(QStringLiteral("x\n**y**"));
        w.text()->moveCursor(QTextCursor::End);
        QTest::keyClick(w.text(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.editor->controller()->text(), QStringLiteral("a **b** c\n## Nextx\n**y**"));
        const QTextBlock pasted = w.text()->document()->lastBlock();
        QCOMPARE(drawnFormat(pasted, 2).fontWeight(), 700);
        QCOMPARE(pasted.blockFormat().lineHeight(), qreal(MEditableText::kLineHeight));
    }

    void ctrlETogglesPreview()
    {
        Window w(note("toggle.md", "a **b** c\n---\n- item\n# T"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        focusField(w.text());
        w.text()->moveCursor(QTextCursor::Start);
        w.text()->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
        const TextSelection selection = w.editor->controller()->selection();
        QCOMPARE(selection, (TextSelection { 0, 1 }));

        QTest::keyClick(w.text(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(w.editor->isPreview());
        QVERIFY(w.text()->isReadOnly());
        QCOMPARE(tooltipOf(w.editor, "mEditorModeToggle"), QStringLiteral("Switch to Edit(Ctrl+E)"));
        QTextDocument *preview = w.text()->document();
        QCOMPARE(preview->toPlainText(),
            QStringLiteral("a b c\n") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("\nitem\nT"));
        const QTextBlock rule = preview->findBlockByNumber(1);
        QTextCursor atRule(rule);
        atRule.movePosition(QTextCursor::Right);
        QCOMPARE(atRule.charFormat().objectType(), kMarkupRuleObjectType);
        QTextCursor atItem(preview->findBlockByNumber(2));
        atItem.movePosition(QTextCursor::Right);
        QCOMPARE(atItem.charFormat().intProperty(QTextFormat::FontPixelSize), 16);
        for (QTextBlock block = preview->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().lineHeight(), qreal(MEditableText::kLineHeight));
        }

        // Typing changes nothing, no cursor shows, and the toolbar offers only copy and select all.
        QTest::keyClicks(w.text(), "zz");
        QCOMPARE(w.editor->controller()->text(), QStringLiteral("a **b** c\n---\n- item\n# T"));
        QVERIFY(!w.text()->isCursorShown());
        QStringList entries;
        for (QAction *action : w.text()->toolbarActions()) {
            entries << action->text();
        }
        QCOMPARE(entries, QStringList({ "Copy", "Select All" }));

        QTest::keyClick(w.text(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!w.editor->isPreview());
        QCOMPARE(w.text()->toPlainText(), QStringLiteral("a **b** c\n---\n- item\n# T"));
        QCOMPARE(w.editor->controller()->selection(), selection);
        QCOMPARE(w.text()->textCursor().selectedText(), QStringLiteral("a"));
        entries.clear();
        for (QAction *action : w.text()->toolbarActions()) {
            entries << action->text();
        }
        QCOMPARE(entries, QStringList({ "Copy", "Cut", "Paste", "Select All" }));
        // The header's button toggles too.
        QTest::mouseClick(w.editor->findChild<QToolButton *>("mEditorModeToggle"), Qt::LeftButton);
        QVERIFY(w.editor->isPreview());
    }

    void holdingCtrlETogglesOnce()
    {
        Window w(note("held.md", "text"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        focusField(w.text());
        for (bool repeated : { false, true, true, true }) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier, QStringLiteral("e"), repeated);
            QApplication::sendEvent(w.text(), &press);
            QVERIFY(press.isAccepted());
        }
        QVERIFY(w.editor->isPreview());
        QCOMPARE(w.editor->controller()->text(), QStringLiteral("text"));
    }

    void themeChangeKeepsTheTextCursorAndUndo()
    {
        Window w(note("theme.md", "**a**"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        focusField(w.text());
        QTest::keyClicks(w.text(), " b");
        const int position = w.text()->textCursor().position();
        for (const ThemeModel &model : { BuiltInThemes::dark(), BuiltInThemes::light() }) {
            // As the window does on a theme change, before the editor hears of it.
            const ThemeData theme = AppTheme::lightTheme(model);
            setAppliedTheme(theme);
            qApp->setPalette(theme.palette);
            Q_EMIT ThemeService::instance().currentThemeChanged();
            QCOMPARE(w.editor->grab().toImage().pixelColor(2, 2), customColors().containerColor);
        }
        QCOMPARE(w.text()->toPlainText(), QStringLiteral("**a** b"));
        QCOMPARE(w.text()->textCursor().position(), position);
        QVERIFY(w.text()->document()->isUndoAvailable());
        QCOMPARE(drawnFormat(w.text()->document()->firstBlock(), 2).fontWeight(), 700);
    }

    void savesWhenTheFocusLeaves()
    {
        const QString path = note("focus.md", "start");
        Window w(path);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QSignalSpy saved(&FileManager::instance(), &FileManager::fileSaved);
        QSignalSpy finished(w.editor, &mEditor::saveFinished);

        focusField(w.text());
        QTest::keyClicks(w.text(), " and more");
        QTest::mouseClick(w.outside, Qt::LeftButton);
        QVERIFY(!w.text()->hasFocus());
        QVERIFY(waitForSignals(finished));
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("File saved!"));
        QCOMPARE(readTestFile(path), QByteArray("start and more"));
        QCOMPARE(savesOf(saved, path), 1);
        auto *bar = w.window->findChild<SnackBar *>("mEditorSnackBar");
        QVERIFY(bar);
        QCOMPARE(bar->message(), QStringLiteral("File saved!"));
        QCOMPARE(bar->duration(), 4000);
        QCOMPARE(w.editor->lastSavedText(), QStringLiteral("start and more"));

        // Without changes, leaving again saves nothing.
        focusField(w.text());
        QTest::mouseClick(w.outside, Qt::LeftButton);
        QVERIFY(!w.text()->hasFocus());
        QVERIFY(!w.editor->isSaving());
        QCOMPARE(finished.count(), 1);
    }

    void failedSaveIsShownAndRetried()
    {
        const QString folder = m_dir.filePath("gone");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/retry.md";
        writeTestFile(path, "text");
        Window w(path);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QSignalSpy finished(w.editor, &mEditor::saveFinished);

        // A file where the folder was: no write can succeed there, whoever runs the test.
        QVERIFY(QDir(folder).removeRecursively());
        writeTestFile(folder, "in the way");
        focusField(w.text());
        QTest::keyClicks(w.text(), "!");
        QTest::mouseClick(w.outside, Qt::LeftButton);
        QVERIFY(waitForSignals(finished));
        QCOMPARE(finished.last().at(0).toBool(), false);
        QVERIFY2(finished.last().at(1).toString().startsWith(QStringLiteral("Error saving file: Exception: ")),
            qPrintable(finished.last().at(1).toString()));
        QVERIFY(w.window->findChild<SnackBar *>("mEditorSnackBar")->isError());
        QCOMPARE(w.editor->lastSavedText(), QStringLiteral("text"));

        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkpath(folder));
        focusField(w.text());
        QTest::mouseClick(w.outside, Qt::LeftButton);
        QVERIFY(waitForSignals(finished, 2));
        QCOMPARE(finished.last().at(0).toBool(), true);
        QCOMPARE(readTestFile(path), QByteArray("text!"));
    }

    void closingSavesUnsavedText()
    {
        const QString path = note("close.md", "kept");
        auto w = std::make_unique<Window>(path);
        QVERIFY(QTest::qWaitForWindowActive(w->window.get()));
        QSignalSpy saved(&FileManager::instance(), &FileManager::fileSaved);
        // Changed without the focus ever leaving the field.
        w->editor->controller()->replaceText(4, 0, QStringLiteral(" typed"));
        delete w->editor;
        QCOMPARE(readTestFile(path), QByteArray("kept typed"));
        QCOMPARE(savesOf(saved, path), 1);

        // Nothing changed: closing writes nothing.
        const QString untouched = note("untouched.md", "same");
        auto *editor = new mEditor(untouched, w->window.get());
        delete editor;
        QCOMPARE(savesOf(saved, untouched), 0);
    }

    void failedSaveOnCloseIsShownInTheWindow()
    {
        const QString folder = m_dir.filePath("closing");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/lost.md";
        writeTestFile(path, "text");
        MessageCapture messages;
        auto *editor = new mEditor(path);
        editor->controller()->replaceText(4, 0, QStringLiteral(" more"));
        QVERIFY(QDir(folder).removeRecursively());
        writeTestFile(folder, "in the way");
        delete editor;
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("Error saving file: Exception: ")),
            qPrintable(messages.last().text));
        QVERIFY(messages.last().isError);
        QVERIFY(QFile::remove(folder));
    }

    void closingWhileASaveRunsWritesTheNewestText()
    {
        const QString path = note("race.md", "one");
        Window w(path);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        focusField(w.text());
        QTest::keyClicks(w.text(), " two");
        QTest::mouseClick(w.outside, Qt::LeftButton); // starts a save of "one two"
        QVERIFY(w.editor->isSaving());
        w.editor->controller()->replaceText(7, 0, QStringLiteral(" three"));
        delete w.editor;
        QTRY_COMPARE(readTestFile(path), QByteArray("one two three"));
    }

    void switchingFilesSavesWhatWasTyped()
    {
        registerBuiltInEditors();
        const QString first = note("first.md", "first");
        const QString second = note("second.md", "second");
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *panel = new ContentPanel(&window);
        layout->addWidget(panel);
        window.resize(640, 480);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        panel->loadContent(first);
        auto *editor = qobject_cast<mEditor *>(panel->currentEditor());
        QVERIFY(editor);
        focusField(editor->editableText());
        QTest::keyClicks(editor->editableText(), " typed");
        const QPointer<mEditor> closed(editor);
        panel->loadContent(second);
        QVERIFY(qobject_cast<mEditor *>(panel->currentEditor()));
        QTRY_VERIFY(!closed);
        QTRY_COMPARE(readTestFile(first), QByteArray("first typed"));
        QCOMPARE(readTestFile(second), QByteArray("second"));
    }

    // Renamed while text is still unsaved, the note stays open under its new name and its text
    // goes there, not back to the old name; deleted, it is not written again.
    void aRenamedNoteKeepsItsTextUnderTheNewName()
    {
        registerBuiltInEditors();
        const QString before = note("before.md", "kept");
        const QString after = m_dir.filePath("after.md");
        const QString other = note("other.md", "other");
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *panel = new ContentPanel(&window);
        layout->addWidget(panel);
        window.resize(640, 480);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        panel->loadContent(before);
        const QPointer<mEditor> editor = qobject_cast<mEditor *>(panel->currentEditor());
        QVERIFY(editor);
        focusField(editor->editableText());
        QTest::keyClicks(editor->editableText(), " and typed");
        QCOMPARE(FileManager::instance().renameFileEntity(before, "after.md"), after);
        QCOMPARE(panel->currentEditor(), editor.data());
        QCOMPARE(panel->openFile(), after);
        QCOMPARE(editor->findChild<QLabel *>("mEditorTitle")->text(), QStringLiteral("after.md"));

        panel->loadContent(other);
        QTRY_VERIFY(!editor);
        QCOMPARE(readTestFile(after), QByteArray("kept and typed"));
        QVERIFY(!QFileInfo::exists(before));

        const QPointer<mEditor> deleted = qobject_cast<mEditor *>(panel->currentEditor());
        QVERIFY(deleted);
        focusField(deleted->editableText());
        QTest::keyClicks(deleted->editableText(), " unsaved");
        FileManager::instance().deleteFileSynced(other, m_dir.path(), other);
        QTRY_VERIFY(!deleted);
        QVERIFY(!QFileInfo::exists(other));
    }

    void badUtf8OpensReadOnlyAndIsNeverWritten()
    {
        const QByteArray bytes("ab\xff\xfe cd\n");
        const QString path = note("latin.md", bytes);
        auto w = std::make_unique<Window>(path);
        QVERIFY(QTest::qWaitForWindowActive(w->window.get()));
        const QString shown = w->editor->controller()->text();
        QVERIFY(shown.contains(QChar(QChar::ReplacementCharacter)));

        // Typing, pasting, the save button and the loss of focus change and write nothing.
        focusField(w->text());
        QTest::keyClicks(w->text(), "xyz");
        QTest::keyClick(w->text(), Qt::Key_Backspace);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(w->text(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->editor->controller()->text(), shown);
        QVERIFY(!w->text()->isCursorShown());
        QCOMPARE(w->text()->toolbarActions().size(), 2);
        QVERIFY(w->text()->isReadOnly());
        QVERIFY(!w->editor->findChild<QToolButton *>("mEditorSave")->isEnabled());
        auto *notice = w->editor->findChild<QLabel *>("mEditorNotice");
        QVERIFY(notice && notice->isVisible());
        QVERIFY2(notice->text().startsWith(QStringLiteral("Read-only")), qPrintable(notice->text()));
        w->editor->_saveFile();
        QTest::mouseClick(w->outside, Qt::LeftButton);
        QVERIFY(!w->editor->isSaving());
        // Even text that reached the controller some other way is not written when it closes.
        w->editor->controller()->setText(QStringLiteral("changed"));
        w.reset();
        QCOMPARE(readTestFile(path), bytes);
    }

    void savedFilesKeepTheirForm_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("saved");

        QTest::newRow("CR LF line ends") << QByteArray("# A\r\nb\r\n") << QByteArray("# A\r\nb\r\nc");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF# A\nb\n") << QByteArray("\xEF\xBB\xBF# A\nb\nc");
        QTest::newRow("byte-order mark and CR LF")
            << QByteArray("\xEF\xBB\xBF# A\r\nb\r\n") << QByteArray("\xEF\xBB\xBF# A\r\nb\r\nc");
    }

    void savedFilesKeepTheirForm()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, saved);
        const QString path = note("form.md", content);
        Window w(path);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QCOMPARE(w.editor->controller()->text(), QStringLiteral("# A\nb\n"));
        QSignalSpy finished(w.editor, &mEditor::saveFinished);
        focusField(w.text());
        QTest::keyClicks(w.text(), "c");
        QTest::mouseClick(w.outside, Qt::LeftButton);
        QVERIFY(waitForSignals(finished));
        QCOMPARE(readTestFile(path), saved);
    }

    void unreadableFileShowsTheErrorPage()
    {
        mEditor editor(m_dir.filePath("missing.md"));
        QCOMPARE(editor.findChild<QLabel *>("mEditorTitle")->text(), QStringLiteral("File Error"));
        const QString message = editor.findChild<QLabel *>("mEditorError")->text();
        QVERIFY2(message.startsWith(QStringLiteral("Error loading file: Exception: ")), qPrintable(message));
        QCOMPARE(message, editor.loadError());
        QVERIFY(!editor.editableText());
        QVERIFY(!editor.findChild<QToolButton *>("mEditorSave"));
    }

    void largeNoteRestylesOnlyTheTypedLines()
    {
        QString content;
        for (int i = 0; content.size() < (1 << 20); ++i) {
            content += QStringLiteral("Line %1 with **bold**, _italic_ and `code`.\n").arg(i);
        }
        Window w(note("large.md", content.toUtf8()));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        MEditableText *text = w.text();
        QTRY_VERIFY(text->isFullyStyled());
        focusField(text);
        QTextCursor middle(text->document());
        middle.setPosition(content.size() / 2);
        middle.movePosition(QTextCursor::StartOfBlock);
        text->setTextCursor(middle);
        QTest::keyClicks(text, "abc");
        const MarkupRestyler::Restyled restyled = w.editor->controller()->lastRestyled();
        QVERIFY(!restyled.wholeText);
        QVERIFY(restyled.end - restyled.start < 200);
        QCOMPARE(w.editor->controller()->text().size(), content.size() + 3);
        const QTextBlock typed = text->textCursor().block();
        QVERIFY(typed.text().startsWith(QStringLiteral("abcLine ")));
        QCOMPARE(drawnFormat(typed, int(typed.text().indexOf(QStringLiteral("bold")))).fontWeight(), 700);
    }

    // A long note shows its first lines, styled, before the rest is in the field; the window
    // keeps answering meanwhile, and a key typed then lands where it was typed.
    void aLongNoteShowsItsStartFirstAndKeepsWhatIsTypedMeanwhile()
    {
        QString content;
        for (int i = 0; content.size() < (2 << 20); ++i) {
            content += QStringLiteral("# Part %1\nSome **bold** and ==marked== text.\n").arg(i);
        }
        const QString path = note("longest.md", content.toUtf8());
        Window w(path);
        MEditableText *text = w.text();
        QVERIFY(!text->isFullyStyled());
        QVERIFY(text->document()->characterCount() < content.size() / 4);
        const QTextBlock heading = text->document()->firstBlock();
        QCOMPARE(heading.text(), QStringLiteral("# Part 0"));
        QCOMPARE(drawnFormat(heading, 2).fontWeight(), 700);
        QCOMPARE(drawnFormat(heading.next(), int(heading.next().text().indexOf(u'b'))).fontWeight(), 700);
        QCOMPARE(heading.next().blockFormat().lineHeight(), qreal(MEditableText::kLineHeight));

        // Events are handled while the rest is built; how soon the build ends after that is the
        // machine's business.
        bool answered = false;
        bool answeredWhileBuilding = false;
        QTimer::singleShot(0, text, [&answered, &answeredWhileBuilding, text] {
            answered = true;
            answeredWhileBuilding = !text->isFullyStyled();
        });
        QTRY_VERIFY(answered);
        QVERIFY(answeredWhileBuilding);

        text->setFocus();
        QTest::keyClicks(text, "ab");
        QVERIFY(text->isFullyStyled());
        const QString expected = QStringLiteral("ab") + content;
        QCOMPARE(w.editor->controller()->text(), expected);
        QCOMPARE(text->document()->characterCount() - 1, expected.size());
        QCOMPARE(
            text->document()->findBlockByNumber(1000).blockFormat().lineHeight(), qreal(MEditableText::kLineHeight));
        const QTextBlock lastHeading = text->document()->lastBlock().previous().previous();
        QVERIFY(lastHeading.text().startsWith(QStringLiteral("# Part ")));
        QCOMPARE(drawnFormat(lastHeading, 2).fontWeight(), 700);
        w.window.reset();
        QCOMPARE(readTestFile(path), expected.toUtf8());
    }

    // A long note's preview shows its first lines at once and the rest while the window keeps
    // answering; once whole it is the preview of the whole text, and later previews show edits.
    void aLongNotesPreviewShowsItsStartFirst()
    {
        QString content;
        for (int i = 0; content.size() < (1 << 20); ++i) {
            content += QStringLiteral("# Part %1\nSome **bold**, ==marked\nover a line== and _open text.\n---\n"
                                      "- item with `code`\n")
                           .arg(i);
        }
        Window w(note("longPreview.md", content.toUtf8()));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        MEditableText *text = w.text();
        QTRY_VERIFY_WITH_TIMEOUT(text->isFullyStyled(), 30000);

        w.editor->_togglePreviewMode();
        QVERIFY(!text->isFullyStyled());
        QVERIFY(text->document()->characterCount() < content.size() / 4);
        QCOMPARE(text->document()->firstBlock().text(), QStringLiteral("Part 0"));
        // What comes meanwhile is answered before the rest is built; how soon the build ends after
        // that is the machine's business.
        bool answered = false;
        bool answeredWhileBuilding = false;
        QTimer::singleShot(0, text, [&answered, &answeredWhileBuilding, text] {
            answered = true;
            answeredWhileBuilding = !text->isFullyStyled();
        });
        QTRY_VERIFY(answered);
        QVERIFY(answeredWhileBuilding);
        QTRY_VERIFY_WITH_TIMEOUT(text->isFullyStyled(), 60000);

        // The preview as one pass over the whole text builds it.
        QTextDocument whole;
        QTextCursor cursor(&whole);
        for (const MarkupSpan &span : parseMarkup(content, QTextCharFormat(), true).spans) {
            cursor.insertText(
                span.isRule ? QString(QChar::ObjectReplacementCharacter) : content.mid(span.start, span.length),
                span.format);
        }
        const QList<std::pair<QString, QTextCharFormat>> expected = formattedRuns(&whole);
        const QList<std::pair<QString, QTextCharFormat>> shown = formattedRuns(text->document());
        QCOMPARE(shown.size(), expected.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QVERIFY2(shown[i] == expected[i], qPrintable(QStringLiteral("run %1: \"%2\"").arg(i).arg(shown[i].first)));
        }
        QCOMPARE(text->document()->lastBlock().blockFormat().lineHeight(), qreal(MEditableText::kLineHeight));

        w.editor->_togglePreviewMode();
        text->setFocus();
        text->moveCursor(QTextCursor::Start);
        QTest::keyClicks(text, "zz");
        w.editor->_togglePreviewMode();
        QVERIFY(text->document()->firstBlock().text().startsWith(QStringLiteral("zz")));
    }

    void pressPlacesACollapsedCursor_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("press") << Qt::KeyboardModifiers() << false;
        QTest::newRow("shift press does not extend") << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("double click selects no word") << Qt::KeyboardModifiers() << true;
    }

    void pressPlacesACollapsedCursor()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, doubleClick);
        Window w(note("press.md", "first words\nsecond line"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        MEditableText *text = w.text();
        text->moveCursor(QTextCursor::End);
        QTest::mouseClick(text->viewport(), Qt::LeftButton, modifiers, pointAt(text, 8));
        if (doubleClick) {
            QTest::mouseDClick(text->viewport(), Qt::LeftButton, modifiers, pointAt(text, 8));
            // A third click: no line selection either.
            QTest::mouseClick(text->viewport(), Qt::LeftButton, modifiers, pointAt(text, 8));
        }
        QVERIFY(text->hasFocus());
        QVERIFY(!text->textCursor().hasSelection());
        QCOMPARE(text->textCursor().position(), 8);
        QCOMPARE(w.editor->controller()->selection(), (TextSelection { 8, 8 }));
    }

    void dragSelectsBetweenThePoints_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("forward") << 3 << 15;
        QTest::newRow("backward") << 15 << 3;
    }

    void dragSelectsBetweenThePoints()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        Window w(note("drag.md", "first line\nsecond line"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        MEditableText *text = w.text();
        QTest::mousePress(text->viewport(), Qt::LeftButton, {}, pointAt(text, from));
        QMouseEvent move(QEvent::MouseMove, pointAt(text, to), text->viewport()->mapToGlobal(pointAt(text, to)),
            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(text->viewport(), &move);
        QTest::mouseRelease(text->viewport(), Qt::LeftButton, {}, pointAt(text, to));
        QCOMPARE(
            text->textCursor().selectedText(), QStringLiteral("st line") + QChar(QChar::ParagraphSeparator) + "seco");
        QCOMPARE(w.editor->controller()->selection(), (TextSelection { from, to }));
    }

    void caretScrollsIntoViewWithPadding()
    {
        Window w(note("long.md", QByteArray("line\n").repeated(200)));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        MEditableText *text = w.text();
        focusField(text);
        QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(text, Qt::Key_Down);
        }
        QVERIFY(text->verticalScrollBar()->value() > 0);
        QVERIFY(text->cursorRect().bottom() + MEditableText::kScrollPadding <= text->viewport()->height());
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(text, Qt::Key_Up);
        }
        QVERIFY(text->verticalScrollBar()->value() < text->verticalScrollBar()->maximum());
        QVERIFY(text->cursorRect().top() - MEditableText::kScrollPadding >= 0);
    }

    void secondaryClickShowsNoMenu()
    {
        Window w(note("menu.md", "words"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        MEditableText *text = w.text();
        QTest::mouseClick(text->viewport(), Qt::RightButton, {}, pointAt(text, 2));
        QContextMenuEvent menu(
            QContextMenuEvent::Mouse, pointAt(text, 2), text->viewport()->mapToGlobal(pointAt(text, 2)));
        QApplication::sendEvent(text->viewport(), &menu);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY(text->findChildren<QMenu *>().isEmpty());
    }

    void pressOutsideTakesTheFocus()
    {
        Window w(note("outside.md", "words"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        focusField(w.text());
        // The button takes no focus itself: only the field's own watch can take it away.
        QTest::mouseClick(w.outside, Qt::LeftButton);
        QVERIFY(!w.text()->hasFocus());
    }

    void cursorBlinksOnlyWhileEditable()
    {
        Window w(note("blink.md", "words"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        MEditableText *text = w.text();
        QVERIFY(!text->isCursorShown()); // no focus yet
        focusField(text);
        QVERIFY(text->isCursorShown());
        QVERIFY(text->isCursorBlinking());
        QCOMPARE(text->cursorWidth(), 0); // Qt's own cursor stays hidden; the field draws one of 2 px
        QTRY_VERIFY_WITH_TIMEOUT(!text->isCursorShown(), 3000);
        QTest::keyClicks(text, "x");
        QVERIFY(text->isCursorShown()); // a change restarts the blink visible
        text->selectAll();
        QVERIFY(!text->isCursorShown());
        text->moveCursor(QTextCursor::End);
        w.editor->_togglePreviewMode();
        QVERIFY(!text->isCursorShown());
        QVERIFY(!text->isCursorBlinking());
    }

    void cursorIsDrawnTwoPixelsWide()
    {
        Window w(note("cursor.md", ""));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        MEditableText *text = w.text();
        focusField(text);
        QVERIFY(text->isCursorShown());
        const QImage image = text->viewport()->grab().toImage();
        const QRect cursor = text->cursorRect();
        const QColor primary = w.editor->palette().color(QPalette::Highlight);
        const int y = cursor.center().y();
        QCOMPARE(image.pixelColor(cursor.left() * image.devicePixelRatio(), y * image.devicePixelRatio()), primary);
        QCOMPARE(
            image.pixelColor((cursor.left() + 1) * image.devicePixelRatio(), y * image.devicePixelRatio()), primary);
        QVERIFY(
            image.pixelColor((cursor.left() + 3) * image.devicePixelRatio(), y * image.devicePixelRatio()) != primary);
    }

    void screenshots()
    {
        const QString folder = qEnvironmentVariable("QUILLBAY_SCREENSHOTS");
        const QString path = note("Rich note.md",
            "# Weekly notes\nA line with **bold**, _italic_, __underlined__ and ~~struck~~ words.\n"
            "Some ==highlighted== text and `inline code`.\n## Plans\n- write the **report**\n- call _Anna_\n"
            "1. first step\n2. second step\n---\n### Later\nPlain text after the rule.\n");
        Window w(path);
        w.outside->hide();
        w.window->resize(720, 460);
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        const QImage edit = w.editor->grab().toImage();
        w.editor->_togglePreviewMode();
        const QImage preview = w.editor->grab().toImage();
        QVERIFY(edit != preview);
        if (!folder.isEmpty()) {
            QVERIFY(edit.save(folder + "/markup-edit.png"));
            QVERIFY(preview.save(folder + "/markup-preview.png"));
        }
    }
};

QTEST_MAIN(mEditorTest)
#include "mEditorTest.moc"
