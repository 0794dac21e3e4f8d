#include "views/editors/markdown/MarkdownEditor.h"
#include "MarkdownEditorFixture.h"
#include "models/BuiltInThemes.h"
#include "models/ThemeModel.h"
#include "services/FileManager.h"
#include "theme/AppTheme.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/editors/BuiltInEditors.h"

#include <QScrollArea>
#include <QTextCursor>

using namespace quillbay;
using namespace quillbay::test;

/** The Markdown editor: its parts, the toolbar, the unsaved marker, saving and the modes. */
class MarkdownEditorTest : public QObject
{
    Q_OBJECT

private:
    MarkdownTestFolder m_files;

private Q_SLOTS:
    void initTestCase() { registerBuiltInEditors(); }

    void showsTheFileWithHeaderToolbarAndStatus()
    {
        MarkdownEditor editor(m_files.fileWith("notes.test", "# Hello\n"), nullptr);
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

        MarkdownEditor editor(m_files.fileWith("toolbar.test", text.toUtf8()), nullptr);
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
        const QString path = m_files.fileWith("untouched.test", "abc");
        MarkdownEditor editor(path, nullptr);
        editor.show();
        QTest::mouseClick(formatButton(editor, "B"), Qt::LeftButton);
        QCOMPARE(editor.text(), QStringLiteral("abc"));
        QVERIFY(!showsUnsaved(editor));
    }

    void oneUndoTakesAnInsertionBack()
    {
        MarkdownEditor editor(m_files.fileWith("undo.test", "a word"), nullptr);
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
        const QString path = m_files.fileWith("marker.test", "first");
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
        MarkdownEditor editor(m_files.fileWith("busy.test", "one"), nullptr);
        QVERIFY(showActive(editor));
        clickIntoField(editor);
        QSignalSpy finished(&editor, &MarkdownEditor::saveFinished);
        editor._saveMarkdownFile();
        // The write runs on the pool and reports back through the event loop: typed before then,
        // this text is not in the file.
        QTest::keyClicks(field(editor), "X");
        QVERIFY(waitForSignals(finished));
        QVERIFY(showsUnsaved(editor));
        QCOMPARE(readTestFile(m_files.filePath("busy.test")), QByteArray("one"));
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
        const QString path = m_files.fileWith("bytes.test", content);
        MarkdownEditor editor(path, nullptr);
        QVERIFY(showActive(editor));
        clickIntoField(editor);
        field(editor)->moveCursor(QTextCursor::End);
        if (!typed.isEmpty()) {
            typeText(field(editor), typed);
        }
        QSignalSpy announced(&FileManager::instance(), &FileManager::fileSaved);
        QVERIFY(clickSave(editor));
        QCOMPARE(readTestFile(path), expected);
        // Written by the editor itself: the file manager neither writes nor announces it.
        QCOMPARE(announced.count(), 0);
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

    void modeToggleKeepsEditsAndHidesTheToolbar()
    {
        MessageCapture messages;
        const QString path = m_files.fileWith("modes.test", "start");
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

    void sitsOnThePanelInTheThemesColours()
    {
        const QString path = m_files.fileWith("Markdown playground.test",
            "# Shopping\n\nSome **bold** words, a [link](https://example.com) and `code`.\n\n"
            "| Item | Count |\n|------|------:|\n| Pens | 3 |\n| Paper | 2 |\n\n- [x] milk\n- [ ] bread\n\n"
            "> A quote\n\n```\nlet x = 1;\nlet y = 2;\n```\n\n---\n\nThe end.\n");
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
            qApp->setStyleSheet(AppTheme::lightTheme(BuiltInThemes::dark()).styleSheet);
            panel.resize(900, 560);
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
