#include "views/editors/markdown/MarkdownEditor.h"
#include "common/TestSupport.h"
#include "models/BuiltInThemes.h"
#include "models/ThemeModel.h"
#include "theme/AppTheme.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/editors/BuiltInEditors.h"
#include "views/editors/markdown/MarkdownPreview.h"
#include "views/editors/text/TxtEditor.h"

#include <QDesktopServices>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace quillbay;
using namespace quillbay::test;

namespace {

/** Stands in for the system's browser: counts every address something tried to open. */
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

QPlainTextEdit *field(MarkdownEditor &editor)
{
    return editor.findChild<QPlainTextEdit *>("MarkdownEditorText");
}

MarkdownPreview *preview(MarkdownEditor &editor)
{
    return editor.findChild<MarkdownPreview *>("MarkdownEditorPreview");
}

QToolButton *headerButton(MarkdownEditor &editor, const char *name)
{
    return editor.findChild<QToolButton *>(name);
}

QToolButton *formatButton(MarkdownEditor &editor, const QString &label)
{
    for (QToolButton *button : editor.findChildren<QToolButton *>("MarkdownEditorFormat")) {
        if (button->text() == label) {
            return button;
        }
    }
    return nullptr;
}

QLabel *unsavedLabel(MarkdownEditor &editor)
{
    return editor.findChild<QLabel *>("MarkdownEditorUnsaved");
}

bool showsUnsaved(MarkdownEditor &editor)
{
    return unsavedLabel(editor)->isVisible();
}

/** Shows the editor in a window of its own and gives it the keyboard focus. */
bool showActive(QWidget &widget)
{
    widget.resize(760, 480);
    widget.show();
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
}

/** Puts the cursor into the field the way a user does: a click. */
void clickIntoField(MarkdownEditor &editor)
{
    QPlainTextEdit *text = field(editor);
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
}

void select(MarkdownEditor &editor, int anchor, int position)
{
    QTextCursor cursor = field(editor)->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    field(editor)->setTextCursor(cursor);
}

/** Types `text` as an input method commits it: any characters, not only those of a key. */
void typeText(QWidget *target, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(target, &commit);
}

/** Presses save and waits for the outcome. */
bool clickSave(MarkdownEditor &editor)
{
    QSignalSpy finished(&editor, &MarkdownEditor::saveFinished);
    QTest::mouseClick(headerButton(editor, "MarkdownEditorSave"), Qt::LeftButton);
    return finished.wait(5000);
}

} // namespace

/** The Markdown editor of `.test` files: toolbar, unsaved marker, saving, preview and closing. */
class MarkdownEditorTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString fileWith(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        writeTestFile(path, content);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { registerBuiltInEditors(); }

    void showsTheFileWithHeaderToolbarAndStatus()
    {
        MarkdownEditor editor(fileWith("notes.test", "# Hello\n"), nullptr);
        QVERIFY(showActive(editor));

        QCOMPARE(editor.findChild<QLabel *>("MarkdownEditorTitle")->text(), QStringLiteral("Editing: notes.test"));
        QCOMPARE(editor.findChild<QLabel *>("MarkdownEditorFileName")->text(), QStringLiteral("File: notes.test"));
        QCOMPARE(headerButton(editor, "MarkdownEditorModeToggle")->toolTip(), QStringLiteral("Preview Mode"));
        QCOMPARE(headerButton(editor, "MarkdownEditorSave")->toolTip(), QStringLiteral("Save"));
        QCOMPARE(field(editor)->toPlainText(), QStringLiteral("# Hello\n"));
        QCOMPARE(field(editor)->placeholderText(), QStringLiteral("..."));
        const QFontMetrics metrics(field(editor)->font());
        QCOMPARE(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("WWWW"));
        QCOMPARE(field(editor)->font().families().first(), QStringLiteral("monospace"));
        QCOMPARE(field(editor)->font().pixelSize(), 16);
        QVERIFY(!showsUnsaved(editor));
        QCOMPARE(unsavedLabel(editor)->text(), QStringLiteral("Unsaved Changes"));
        QVERIFY(unsavedLabel(editor)->font().italic());

        QStringList labels;
        QStringList tooltips;
        for (QToolButton *button : editor.findChildren<QToolButton *>("MarkdownEditorFormat")) {
            labels << button->text();
            tooltips << button->toolTip();
            QVERIFY(button->font().bold());
        }
        QCOMPARE(
            labels, QStringList({ "B", "I", "H1", "H2", "H3", "Link", "Image", "List", "1.", "Code", "Quote", "---" }));
        QCOMPARE(tooltips,
            QStringList({ "Bold", "Italic", "Heading 1", "Heading 2", "Heading 3", "Insert Link", "Insert Image",
                "Bulleted List", "Numbered List", "Code Block", "Blockquote", "Horizontal Rule" }));
    }

    void toolbarInsertsAroundTheSelection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursor");

        QTest::newRow("bold at a cursor") << "abcd" << 2 << 2 << "B"
                                          << "ab****cd" << 4;
        QTest::newRow("italic at the end") << "ab" << 2 << 2 << "I"
                                           << "ab**" << 3;
        QTest::newRow("link, forward selection") << "a word here" << 2 << 6 << "Link"
                                                 << "a [word](url) here" << 13;
        QTest::newRow("link, backward selection") << "a word here" << 6 << 2 << "Link"
                                                  << "a [word](url) here" << 13;
        QTest::newRow("heading mid-line") << "ab cd" << 3 << 3 << "H1"
                                          << "ab # cd" << 5;
        QTest::newRow("heading 3 over a selection") << "title" << 0 << 5 << "H3"
                                                    << "### title" << 9;
        QTest::newRow("image, backward") << "x pic" << 5 << 2 << "Image"
                                         << "x ![alt text](pic)" << 18;
        QTest::newRow("code block over two lines") << "a\nb" << 0 << 3 << "Code"
                                                   << "```\na\nb\n```" << 11;
        QTest::newRow("empty code block") << "" << 0 << 0 << "Code"
                                          << "```\n\n```" << 4;
        QTest::newRow("rule at a cursor") << "ab" << 1 << 1 << "---"
                                          << "a---\nb" << 5;
        QTest::newRow("numbered list") << "item" << 0 << 0 << "1."
                                       << "1. item" << 3;
        QTest::newRow("quote, backward") << "said" << 4 << 0 << "Quote"
                                         << "> said" << 6;
        // Offsets count UTF-16 code units: an emoji or a rare CJK character takes two.
        QTest::newRow("after an emoji") << QStringLiteral("😀x") << 2 << 2 << "B" << QStringLiteral("😀****x") << 4;
        QTest::newRow("emoji selected, backward")
            << QStringLiteral("a😀b") << 3 << 1 << "B" << QStringLiteral("a**😀**b") << 7;
        QTest::newRow("non-BMP selection")
            << QStringLiteral("𠀀𠀁 z") << 0 << 4 << "Link" << QStringLiteral("[𠀀𠀁](url) z") << 11;
        QTest::newRow("list after a flag")
            << QStringLiteral("🇩🇪\nx") << 5 << 5 << "List" << QStringLiteral("🇩🇪\n- x") << 7;
    }

    void toolbarInsertsAroundTheSelection()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        QFETCH(int, cursor);

        MarkdownEditor editor(fileWith("toolbar.test", text.toUtf8()), nullptr);
        QVERIFY(showActive(editor));
        clickIntoField(editor);
        select(editor, anchor, position);
        QTest::mouseClick(formatButton(editor, button), Qt::LeftButton);

        QCOMPARE(editor.text(), expected);
        const QTextCursor after = field(editor)->textCursor();
        QVERIFY(!after.hasSelection());
        QCOMPARE(after.position(), cursor);
        // The button leaves the keyboard in the field, so typing goes on where the cursor is.
        QVERIFY(field(editor)->hasFocus());
        QVERIFY(showsUnsaved(editor));
    }

    void toolbarDoesNothingBeforeTheCursorIsPlaced()
    {
        const QString path = fileWith("untouched.test", "abc");
        MarkdownEditor editor(path, nullptr);
        editor.show();
        QTest::mouseClick(formatButton(editor, "B"), Qt::LeftButton);
        QCOMPARE(editor.text(), QStringLiteral("abc"));
        QVERIFY(!showsUnsaved(editor));
    }

    void oneUndoTakesAnInsertionBack()
    {
        MarkdownEditor editor(fileWith("undo.test", "a word"), nullptr);
        QVERIFY(showActive(editor));
        clickIntoField(editor);
        select(editor, 2, 6);
        QTest::mouseClick(formatButton(editor, "Link"), Qt::LeftButton);
        QCOMPARE(editor.text(), QStringLiteral("a [word](url)"));
        field(editor)->undo();
        QCOMPARE(editor.text(), QStringLiteral("a word"));
    }

    void unsavedMarkerFollowsChangesAndSaves()
    {
        MessageCapture messages;
        const QString path = fileWith("marker.test", "first");
        MarkdownEditor editor(path, nullptr);
        QVERIFY(showActive(editor));
        QVERIFY(!showsUnsaved(editor));

        // A click into the field is a change of its value, even before anything is typed.
        clickIntoField(editor);
        QVERIFY(showsUnsaved(editor));
        QVERIFY(editor.hasUnsavedChanges());

        field(editor)->moveCursor(QTextCursor::End);
        QTest::keyClicks(field(editor), " typed");
        QVERIFY(clickSave(editor));
        QVERIFY(!showsUnsaved(editor));
        QCOMPARE(messages.last().text, QStringLiteral("File saved successfully"));
        QVERIFY(!messages.last().isError);
        QCOMPARE(readTestFile(path), QByteArray("first typed"));

        QTest::keyClick(field(editor), Qt::Key_Exclam);
        QVERIFY(showsUnsaved(editor));
    }

    void typingWhileSavingKeepsTheMarker()
    {
        MarkdownEditor editor(fileWith("busy.test", "one"), nullptr);
        QVERIFY(showActive(editor));
        clickIntoField(editor);
        QSignalSpy finished(&editor, &MarkdownEditor::saveFinished);
        editor._saveMarkdownFile();
        // The write runs on the pool and reports back through the event loop: typed before then,
        // this text is not in the file.
        QTest::keyClicks(field(editor), "X");
        QVERIFY(finished.wait(5000));
        QVERIFY(showsUnsaved(editor));
        QCOMPARE(readTestFile(m_dir.filePath("busy.test")), QByteArray("one"));
    }

    void savesTheExactBytes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("unchanged UTF-8 with emoji") << QStringLiteral("Grüße 😀\n- [x] done\n").toUtf8() << QString()
                                                    << QStringLiteral("Grüße 😀\n- [x] done\n").toUtf8();
        QTest::newRow("typed emoji") << QByteArray("a") << QStringLiteral("😀é") << QStringLiteral("a😀é").toUtf8();
        QTest::newRow("no-break space kept")
            << QStringLiteral("a\u00A0b").toUtf8() << QString() << QStringLiteral("a\u00A0b").toUtf8();
        QTest::newRow("byte-order mark kept")
            << QByteArray("\xEF\xBB\xBFtitle") << QString() << QByteArray("\xEF\xBB\xBFtitle");
        QTest::newRow("CR LF kept, also on a new line")
            << QByteArray("one\r\ntwo\r\n") << "3" << QByteArray("one\r\ntwo\r\n3");
        QTest::newRow("no final line feed added") << QByteArray("x\ny") << QString() << QByteArray("x\ny");
    }

    void savesTheExactBytes()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, typed);
        QFETCH(QByteArray, expected);
        const QString path = fileWith("bytes.test", content);
        MarkdownEditor editor(path, nullptr);
        QVERIFY(showActive(editor));
        clickIntoField(editor);
        field(editor)->moveCursor(QTextCursor::End);
        if (!typed.isEmpty()) {
            typeText(field(editor), typed);
        }
        QVERIFY(clickSave(editor));
        QCOMPARE(readTestFile(path), expected);
    }

    void reportsAFailedSave()
    {
        MessageCapture messages;
        QTemporaryDir dir;
        const QString folder = dir.filePath("sub");
        const QString path = folder + "/gone.test";
        writeTestFile(path, "kept");
        MarkdownEditor editor(path, nullptr);
        QVERIFY(showActive(editor));
        clickIntoField(editor);
        field(editor)->moveCursor(QTextCursor::Start);
        QTest::keyClicks(field(editor), "typed ");
        QVERIFY(QDir(folder).removeRecursively());

        QVERIFY(clickSave(editor));
        QVERIFY(messages.last().isError);
        QVERIFY2(messages.last().text.startsWith("Error saving file: Exception: "), qPrintable(messages.last().text));
        QVERIFY(showsUnsaved(editor));
        QCOMPARE(editor.text(), QStringLiteral("typed kept"));
        QVERIFY(headerButton(editor, "MarkdownEditorSave")->isEnabled());
    }

    void previewRendersGitHubMarkdown()
    {
        const QByteArray markdown = "# Title\n\n"
                                    "| Name | Count |\n|------|-------|\n| pens | 3 |\n\n"
                                    "- [x] done\n- [ ] open\n\n"
                                    "~~gone~~ and [a link](https://example.com/page)\n";
        MarkdownEditor editor(fileWith("gfm.test", markdown), nullptr);
        QVERIFY(showActive(editor));
        QTest::mouseClick(headerButton(editor, "MarkdownEditorModeToggle"), Qt::LeftButton);
        MarkdownPreview *view = preview(editor);
        QVERIFY(view->isVisible());
        QTextDocument *document = view->document();

        QTextTable *table = nullptr;
        // Check marks on every block, so one left on a paragraph outside the list shows too.
        QStringList checks;
        bool struck = false;
        QString href;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (!table) {
                table = QTextCursor(block).currentTable();
            }
            if (block.blockFormat().marker() == QTextBlockFormat::MarkerType::Checked) {
                checks << "checked:" + block.text();
            } else if (block.blockFormat().marker() == QTextBlockFormat::MarkerType::Unchecked) {
                checks << "open:" + block.text();
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                struck = struck || (format.fontStrikeOut() && it.fragment().text() == "gone");
                if (format.isAnchor()) {
                    href = format.anchorHref();
                }
            }
        }
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 2);
        QCOMPARE(table->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("pens"));
        QCOMPARE(checks, QStringList({ "checked:done", "open:open" }));
        QVERIFY(struck);
        QCOMPARE(href, QStringLiteral("https://example.com/page"));
        QVERIFY(!document->toPlainText().contains("|"));
    }

    void previewTextIsSelectableAndLinksAreInert()
    {
        UrlRecorder recorder;
        for (const char *scheme : { "http", "https", "file" }) {
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        }
        MarkdownEditor editor(
            fileWith("links.test", "[open me](https://example.com)\n\n[local](other.test)\n"), nullptr);
        QVERIFY(showActive(editor));
        editor._toggleEditMode();
        MarkdownPreview *view = preview(editor);
        const QString before = view->document()->toPlainText();

        // Click the middle of each link, and press Enter and Tab as a keyboard user would.
        for (int block = 0; block < view->document()->blockCount(); ++block) {
            QTextCursor cursor(view->document()->findBlockByNumber(block));
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 2);
            const QPoint point = view->cursorRect(cursor).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
        }
        QTest::keyClick(view, Qt::Key_Tab);
        QTest::keyClick(view, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(recorder.opened.isEmpty());
        QCOMPARE(view->document()->toPlainText(), before);
        QVERIFY(view->isReadOnly());

        // The rendered text selects like any text.
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'), before);
        for (const char *scheme : { "http", "https", "file" }) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    void modeToggleKeepsEditsAndHidesTheToolbar()
    {
        MessageCapture messages;
        const QString path = fileWith("modes.test", "start");
        MarkdownEditor editor(path, nullptr);
        QVERIFY(showActive(editor));
        clickIntoField(editor);
        field(editor)->moveCursor(QTextCursor::End);
        QTest::keyClicks(field(editor), " **bold**");

        QToolButton *toggle = headerButton(editor, "MarkdownEditorModeToggle");
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!editor.isEditMode());
        QCOMPARE(toggle->toolTip(), QStringLiteral("Edit Mode"));
        QVERIFY(!editor.findChild<QScrollArea *>("MarkdownEditorToolbar")->isVisible());
        QVERIFY(!field(editor)->isVisible());
        QCOMPARE(preview(editor)->toPlainText(), QStringLiteral("start bold"));
        QVERIFY(showsUnsaved(editor));

        // Saving works in the preview too.
        QVERIFY(clickSave(editor));
        QCOMPARE(readTestFile(path), QByteArray("start **bold**"));
        QVERIFY(!showsUnsaved(editor));

        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(editor.isEditMode());
        QCOMPARE(toggle->toolTip(), QStringLiteral("Preview Mode"));
        QVERIFY(editor.findChild<QScrollArea *>("MarkdownEditorToolbar")->isVisible());
        QCOMPARE(editor.text(), QStringLiteral("start **bold**"));
        QCOMPARE(field(editor)->textCursor().position(), 14);
    }

    void anUnreadableFileShowsTheErrorPage_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("missing") << false;
        QTest::newRow("no read permission") << true;
    }

    void anUnreadableFileShowsTheErrorPage()
    {
        QFETCH(bool, locked);
        QString path = m_dir.filePath("missing.test");
        if (locked) {
            QUILLBAY_SKIP_IF_ROOT();
            path = fileWith("locked.test", "secret");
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

    void invalidUtf8IsShownWithANoticeAndKeptUntilChanged()
    {
        const QByteArray content("ok \xFF\xFE end", 9);
        const QString path = fileWith("latin.test", content);
        {
            MarkdownEditor editor(path, nullptr);
            QVERIFY(showActive(editor));
            QVERIFY(editor.findChild<QLabel *>("MarkdownEditorNotice")->isVisible());
            QCOMPARE(editor.text(), QStringLiteral("ok \uFFFD\uFFFD end"));
            clickIntoField(editor);
        }
        QCOMPARE(readTestFile(path), content);

        MarkdownEditor editor(path, nullptr);
        QVERIFY(showActive(editor));
        clickIntoField(editor);
        field(editor)->moveCursor(QTextCursor::End);
        QTest::keyClicks(field(editor), "!");
        editor.hide();
        QCOMPARE(readTestFile(path), QStringLiteral("ok \uFFFD\uFFFD end!").toUtf8());
    }

    void aValidFileShowsNoNotice()
    {
        MarkdownEditor editor(fileWith("plain.test", "fine"), nullptr);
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
        const QString path = fileWith("close.test", "draft");
        const QString other = fileWith("other.test", "other");
        ContentPanel panel;
        QVERIFY(showActive(panel));
        panel.loadContent(path);
        auto *editor = qobject_cast<MarkdownEditor *>(panel.currentEditor());
        QVERIFY(editor);
        clickIntoField(*editor);
        field(*editor)->moveCursor(QTextCursor::End);
        QTest::keyClicks(field(*editor), " typed");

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
    }

    void closingWithoutChangesWritesNothing()
    {
        const QString path = fileWith("calm.test", "same");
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
        const QString path = fileWith("destroyed.test", "a");
        auto editor = std::make_unique<MarkdownEditor>(path, nullptr);
        QVERIFY(showActive(*editor));
        clickIntoField(*editor);
        field(*editor)->moveCursor(QTextCursor::End);
        QTest::keyClicks(field(*editor), "b");
        editor.reset();
        QCOMPARE(readTestFile(path), QByteArray("ab"));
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
        const QString path = fileWith(name, "content");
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

    void sitsOnThePanelInTheThemesColours()
    {
        const QString path = fileWith("Markdown playground.test",
            "# Shopping\n\nSome **bold** words, a [link](https://example.com) and `code`.\n\n"
            "| Item | Count |\n|------|------:|\n| Pens | 3 |\n| Paper | 2 |\n\n- [x] milk\n- [ ] bread\n\n"
            "> A quote\n\n```\nlet x = 1;\n```\n");
        ContentPanel panel;
        QVERIFY(showActive(panel));
        QList<QColor> backgrounds;
        for (const ThemeModel &model : { BuiltInThemes::light(), BuiltInThemes::dark() }) {
            const ThemeData theme = AppTheme::lightTheme(model);
            setAppliedTheme(theme);
            qApp->setPalette(theme.palette);
            panel.clearContent();
            const QImage empty = panel.grab().toImage();
            panel.loadContent(path);
            QVERIFY(qobject_cast<MarkdownEditor *>(panel.currentEditor()));
            const QImage shown = panel.grab().toImage();
            // Header corner and status line show the panel's own fill, not a second coat of it.
            for (const QPoint point : { QPoint(40, 3), QPoint(panel.width() - 40, panel.height() - 3) }) {
                QCOMPARE(shown.pixelColor(point), empty.pixelColor(point));
            }
            backgrounds << shown.pixelColor(40, 3);
        }
        QVERIFY(backgrounds.first() != backgrounds.last());

        // With QUILLBAY_SCREENSHOT_DIR set, the pictures for the documentation are kept.
        const QString folder = qEnvironmentVariable("QUILLBAY_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            auto *editor = qobject_cast<MarkdownEditor *>(panel.currentEditor());
            clickIntoField(*editor);
            select(*editor, 2, 10);
            QVERIFY(panel.grab().save(folder + "/markdown-editor.png"));
            editor->_toggleEditMode();
            QVERIFY(panel.grab().save(folder + "/markdown-preview.png"));
        }
    }
};

QTEST_MAIN(MarkdownEditorTest)
#include "MarkdownEditorTest.moc"
