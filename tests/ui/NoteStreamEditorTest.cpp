// The note-stream editor: adding with Enter, editing, deleting, icons, the debounced save and
// its bytes, where a stream is saved, and files it must not overwrite.

#include "views/editors/notes/NoteStreamEditor.h"
#include "common/TestSupport.h"
#include "models/BuiltInThemes.h"
#include "models/ThemeModel.h"
#include "services/FileManager.h"
#include "services/JsonService.h"
#include "theme/AppTheme.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/editors/BuiltInEditors.h"
#include "views/editors/notes/GrowingTextEdit.h"
#include "views/editors/notes/NoteInputBar.h"
#include "views/editors/notes/NoteItem.h"
#include "views/editors/notes/NoteListView.h"
#include "widgets/emoji/EmojiButton.h"
#include "widgets/emoji/EmojiGrid.h"
#include "widgets/emoji/EmojiSelectionOverlay.h"

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

namespace {
const QString kMemo = QStringLiteral("\U0001F4DD");

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}
} // namespace

class NoteStreamEditorTest : public QObject
{
    Q_OBJECT

private:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    /** An editor for `file`, shown and active, so its fields can take the keyboard. */
    static std::unique_ptr<NoteStreamEditor> open(const QString &file)
    {
        auto editor = std::make_unique<NoteStreamEditor>(file);
        editor->resize(700, 500);
        editor->show();
        editor->activateWindow();
        if (!QTest::qWaitForWindowActive(editor.get())) {
            qWarning("the editor's window did not become active");
        }
        return editor;
    }

    static GrowingTextEdit *input(NoteStreamEditor &editor) { return editor.inputBar()->field(); }

    /** Types `text` into the input bar and presses Enter. */
    static void addNote(NoteStreamEditor &editor, const QString &text)
    {
        GrowingTextEdit *field = input(editor);
        field->setFocus();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    /** Clicks the tile of `emoji` ("" for the cross) in `picker` once it is placed. */
    static void choose(EmojiSelectionOverlay *picker, const QString &emoji)
    {
        QTRY_VERIFY(picker->isPlaced());
        EmojiGrid *grid = picker->grid();
        int tile = 0;
        if (!emoji.isEmpty()) {
            tile = int(grid->emojis().indexOf(emoji)) + 1;
            QVERIFY(tile > 0);
        }
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(tile).center());
    }

    /** Waits until the file holds exactly `expected`. */
    static void waitForBytes(const QString &file, const QByteArray &expected)
    {
        QTRY_COMPARE_WITH_TIMEOUT(QFile::exists(file) ? readTestFile(file) : QByteArray("<missing>"), expected, 5000);
    }

    QTemporaryDir m_dir;
    TestDocuments m_documents;

private Q_SLOTS:
    void initTestCase() { registerBuiltInEditors(); }

    void opensTheStreamWithItsNameAndCards()
    {
        const QString file = path("open.ns");
        writeTestFile(file,
            utf8(QStringLiteral("[{\"text\":\"one\",\"icon\":\"%1\"},{\"text\":\"two\\nlines\",\"icon\":\"\"}]")
                     .arg(kMemo)));
        auto editor = open(file);
        QCOMPARE(editor->title()->text(), QStringLiteral("open.ns"));
        QCOMPARE(editor->notes(), (QList<Note> { { "one", kMemo }, { "two\nlines", "" } }));
        NoteItem *first = editor->list()->cardAt(0);
        NoteItem *second = editor->list()->cardAt(1);
        QVERIFY(first && second);
        QCOMPARE(first->textField()->toPlainText(), QStringLiteral("one"));
        QVERIFY(first->iconButton()->isVisible());
        QCOMPARE(first->iconButton()->emoji(), kMemo);
        QVERIFY(!second->iconButton()->isVisible());
        QCOMPARE(second->textField()->toPlainText(), QStringLiteral("two\nlines"));
        QVERIFY(second->height() > first->height());
        QVERIFY(!editor->isReadOnly());
        QCOMPARE(editor->chosenIcon(), NoteInputBar::placeholderIcon);
        QCOMPARE(editor->inputBar()->pickerButton()->text(), NoteInputBar::placeholderIcon);
        QVERIFY(!editor->inputBar()->chosenIconButton()->isVisible());
        QCOMPARE(input(*editor)->placeholderText(), QStringLiteral("Press Enter to add, Shift+Enter for new line"));
        QCOMPARE(input(*editor)->accessibleName(), QStringLiteral("Add new Note"));
    }

    void enterAddsAndShiftEnterBreaksTheLine_data()
    {
        QTest::addColumn<QList<int>>("keys"); // key codes; a negative code is pressed with Shift
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QString>("leftInField");
        const int enter = Qt::Key_Return;
        QTest::newRow("Enter adds one note") << QList<int> { enter } << "first" << QStringList { "first" } << "";
        QTest::newRow("Shift+Enter, then Enter")
            << QList<int> { -enter, enter } << "first" << QStringList { "first\n" } << "";
        QTest::newRow("Enter on an empty field") << QList<int> { enter } << "" << QStringList {} << "";
        QTest::newRow("only spaces are kept as they are")
            << QList<int> { enter } << "   " << QStringList { "   " } << "";
        QTest::newRow("the keypad's Enter is a line break")
            << QList<int> { Qt::Key_Enter } << "pad" << QStringList {} << "pad\n";
    }

    void enterAddsAndShiftEnterBreaksTheLine()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, typed);
        QFETCH(QStringList, notes);
        QFETCH(QString, leftInField);
        const QString file = path(QStringLiteral("keys-%1.ns").arg(QTest::currentDataTag()));
        writeTestFile(file, QByteArray());
        auto editor = open(file);
        GrowingTextEdit *field = input(*editor);
        field->setFocus();
        QTest::keyClicks(field, typed);
        for (int key : keys) {
            if (key == Qt::Key_Enter) {
                QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
            } else {
                QTest::keyClick(field, Qt::Key(std::abs(key)), key < 0 ? Qt::ShiftModifier : Qt::NoModifier);
            }
        }
        QStringList texts;
        for (const Note &note : editor->notes()) {
            texts << note.text;
        }
        QCOMPARE(texts, notes);
        QCOMPARE(field->toPlainText(), leftInField);
        QVERIFY(field->hasFocus());
        QCOMPARE(editor->hasPendingSave(), !notes.isEmpty());
    }

    void twoLineNoteFromShiftEnter()
    {
        const QString file = path("two-lines.ns");
        auto editor = open(file);
        GrowingTextEdit *field = input(*editor);
        field->setFocus();
        QTest::keyClicks(field, "top");
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, "bottom");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(editor->notes(), (QList<Note> { { "top\nbottom", "" } }));
        waitForBytes(file, "[{\"text\":\"top\\nbottom\",\"icon\":\"\"}]");
    }

    void cardsAreAsTallAsTheirWrappedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one short line") << "milk";
        QTest::newRow("wrapped at words") << QString("call the bakery about the order ").repeated(12);
        QTest::newRow("a word longer than the card") << QString(300, QChar('x'));
        QTest::newRow("several lines") << "one\ntwo\n\nfour";
    }

    void cardsAreAsTallAsTheirWrappedText()
    {
        QFETCH(QString, text);
        const QString file = path(QStringLiteral("heights-%1.ns").arg(QTest::currentDataTag()));
        writeTestFile(file, JsonService::instance().notesToJson({ Note { text, kMemo }, Note { text, "" } }));
        auto editor = open(file);
        for (int row = 0; row < 2; ++row) {
            NoteItem *card = editor->list()->cardAt(row);
            QVERIFY(card);
            GrowingTextEdit *field = card->textField();
            // The field shows every line: it has nothing left to scroll.
            QCOMPARE(field->verticalScrollBar()->maximum(), 0);
            QCOMPARE(field->height(), field->contentHeight());
            QVERIFY(field->geometry().bottom() < card->height());
            QCOMPARE(card->height() + NoteListView::cardSpacing, editor->list()->rowHeight(row));
        }
        if (text.size() > 100) {
            QVERIFY(editor->list()->cardAt(0)->height() > NoteItem::minimumHeight);
        }
    }

    void savesOnceHalfASecondAfterTheLastChange()
    {
        const QString file = path("debounce.ns");
        writeTestFile(file, QByteArray());
        auto editor = open(file);
        QSignalSpy saved(&FileManager::instance(), &FileManager::fileSaved);
        addNote(*editor, "Buy milk");
        addNote(*editor, QStringLiteral("Call \"Bob\" \\ back"));
        // Nothing is written at once: the timer has not run yet.
        QCOMPARE(readTestFile(file), QByteArray());
        QVERIFY(editor->hasPendingSave());

        QVERIFY(waitForSignals(saved));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toString(), file);
        QCOMPARE(readTestFile(file),
            QByteArray(
                "[{\"text\":\"Buy milk\",\"icon\":\"\"},{\"text\":\"Call \\\"Bob\\\" \\\\ back\",\"icon\":\"\"}]"));
        QVERIFY(!editor->hasPendingSave());
    }

    void editingACardReplacesItsNote()
    {
        const QString file = path("edit.ns");
        writeTestFile(file, utf8(QStringLiteral("[{\"text\":\"draft\",\"icon\":\"%1\"}]").arg(kMemo)));
        auto editor = open(file);
        GrowingTextEdit *text = editor->list()->cardAt(0)->textField();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, " done");
        QTest::keyClick(text, Qt::Key_Return); // a line break in a card, not a new note
        QTest::keyClicks(text, "x");
        QCOMPARE(editor->notes(), (QList<Note> { { "draft done\nx", kMemo } }));
        waitForBytes(file, utf8(QStringLiteral("[{\"text\":\"draft done\\nx\",\"icon\":\"%1\"}]").arg(kMemo)));
    }

    void deletingTheMiddleNoteSavesTheOthersInOrder()
    {
        const QString file = path("delete.ns");
        writeTestFile(
            file, "[{\"text\":\"a\",\"icon\":\"\"},{\"text\":\"b\",\"icon\":\"\"},{\"text\":\"c\",\"icon\":\"\"}]");
        auto editor = open(file);
        NoteItem *middle = editor->list()->cardAt(1);
        QVERIFY(middle);
        QVERIFY(!middle->deleteButton()->isVisible());
        // The end buttons show while the pointer is over the text.
        QTest::mouseMove(middle->textField(), QPoint(10, 5));
        QTRY_VERIFY(middle->deleteButton()->isVisible());
        QVERIFY(middle->pickerButton()->isVisible());
        QTest::mouseClick(middle->deleteButton(), Qt::LeftButton);

        QCOMPARE(editor->notes(), (QList<Note> { { "a", "" }, { "c", "" } }));
        QCOMPARE(editor->list()->cardAt(1)->textField()->toPlainText(), QStringLiteral("c"));
        waitForBytes(file, "[{\"text\":\"a\",\"icon\":\"\"},{\"text\":\"c\",\"icon\":\"\"}]");
    }

    void focusShowsTheEndButtonsAndLosingItHidesThem()
    {
        const QString file = path("focus.ns");
        writeTestFile(file, "[{\"text\":\"a\",\"icon\":\"\"},{\"text\":\"b\",\"icon\":\"\"}]");
        auto editor = open(file);
        NoteItem *card = editor->list()->cardAt(0);
        card->textField()->setFocus();
        QTRY_VERIFY(card->deleteButton()->isVisible());
        QCOMPARE(card->pickerAnchor(), card->pickerButton());
        // A click on the page outside the fields takes the focus away.
        QTest::mouseClick(editor.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!card->deleteButton()->isVisible());
        QVERIFY(!card->textField()->hasFocus());
    }

    void chosenIconIsCarriedOverToNewNotes()
    {
        const QString file = path("icons.ns");
        auto editor = open(file);
        QTest::mouseClick(editor->inputBar()->pickerButton(), Qt::LeftButton);
        QVERIFY(editor->inputPicker());
        choose(editor->inputPicker(), kMemo);
        QTRY_VERIFY(!editor->inputPicker());
        QCOMPARE(editor->chosenIcon(), kMemo);
        QCOMPARE(editor->inputBar()->pickerButton()->text(), kMemo);
        QVERIFY(editor->inputBar()->chosenIconButton()->isVisible());
        QCOMPARE(editor->inputBar()->chosenIconButton()->emoji(), kMemo);

        addNote(*editor, "one");
        addNote(*editor, "two");
        addNote(*editor, "three");

        // The chosen-icon button opens the same picker; the cross means no icon.
        QTest::mouseClick(editor->inputBar()->chosenIconButton(), Qt::LeftButton);
        QVERIFY(editor->inputPicker());
        QCOMPARE(editor->inputPicker()->currentEmoji(), kMemo);
        choose(editor->inputPicker(), QString());
        QTRY_VERIFY(!editor->inputPicker());
        QCOMPARE(editor->chosenIcon(), QString());
        QVERIFY(!editor->inputBar()->chosenIconButton()->isVisible());
        // Nothing but the picker button is left to choose an icon with: it still shows one, and
        // opens the picker again with the cross as the current choice.
        QToolButton *pickerButton = editor->inputBar()->pickerButton();
        QVERIFY(pickerButton->isVisible());
        QCOMPARE(pickerButton->text(), NoteInputBar::placeholderIcon);
        QTest::mouseClick(pickerButton, Qt::LeftButton);
        QVERIFY(editor->inputPicker());
        QCOMPARE(editor->inputPicker()->currentEmoji(), QString());
        QTest::mouseClick(pickerButton, Qt::LeftButton);
        QTRY_VERIFY(!editor->inputPicker());
        addNote(*editor, "four");

        QCOMPARE(
            editor->notes(), (QList<Note> { { "one", kMemo }, { "two", kMemo }, { "three", kMemo }, { "four", "" } }));
        waitForBytes(file,
            utf8(QStringLiteral("[{\"text\":\"one\",\"icon\":\"%1\"},{\"text\":\"two\",\"icon\":\"%1\"},{\"text\":"
                                "\"three\",\"icon\":\"%1\"},"
                                "{\"text\":\"four\",\"icon\":\"\"}]")
                     .arg(kMemo)));
    }

    void cardPickerSetsAndClearsTheNoteIcon()
    {
        const QString file = path("card-icon.ns");
        writeTestFile(file, "[{\"text\":\"plain\",\"icon\":\"\"}]");
        auto editor = open(file);
        NoteItem *card = editor->list()->cardAt(0);
        card->textField()->setFocus();
        QTRY_VERIFY(card->pickerButton()->isVisible());
        QTest::mouseClick(card->pickerButton(), Qt::LeftButton);
        QVERIFY(editor->cardPicker(0));
        choose(editor->cardPicker(0), kMemo);
        QTRY_VERIFY(!editor->cardPicker(0));
        QCOMPARE(editor->notes(), (QList<Note> { { "plain", kMemo } }));
        QVERIFY(card->iconButton()->isVisible());
        waitForBytes(file, utf8(QStringLiteral("[{\"text\":\"plain\",\"icon\":\"%1\"}]").arg(kMemo)));

        // Not hovered or focused, the picker opens at the icon itself.
        card->textField()->clearFocus();
        QTRY_VERIFY(!card->showsEndButtons());
        QCOMPARE(card->pickerAnchor(), card->iconButton());
        QTest::mouseClick(card->iconButton(), Qt::LeftButton);
        choose(editor->cardPicker(0), QString());
        QTRY_COMPARE(editor->notes(), (QList<Note> { { "plain", "" } }));
    }

    // Opened with the pointer over the card, the picker takes the pointer from the card: the
    // button it opened at must stay where the picker can find it, and go once it closes.
    void cardPickerOpensAtTheHoveredButton()
    {
        const QString file = path("hover-icon.ns");
        writeTestFile(file, "[{\"text\":\"hovered\",\"icon\":\"\"}]");
        auto editor = open(file);
        NoteItem *card = editor->list()->cardAt(0);
        auto *textArea = card->findChild<QWidget *>("NoteItemTextArea");
        QVERIFY(textArea);
        QEnterEvent enter(
            QPointF(10, 10), textArea->mapTo(editor.get(), QPointF(10, 10)), textArea->mapToGlobal(QPointF(10, 10)));
        QCoreApplication::sendEvent(textArea, &enter);
        QVERIFY(card->pickerButton()->isVisible());
        QVERIFY(!card->textField()->hasFocus());

        QTest::mouseClick(card->pickerButton(), Qt::LeftButton);
        EmojiSelectionOverlay *picker = editor->cardPicker(0);
        QVERIFY(picker);
        // What the window does when the picker's layer appears under the pointer.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(textArea, &leave);
        QTRY_VERIFY(picker->isPlaced());
        QVERIFY(picker->panel()->isVisible());
        QVERIFY(card->pickerButton()->isVisible());

        choose(picker, kMemo);
        QTRY_VERIFY(!editor->cardPicker(0));
        QCOMPARE(editor->notes(), (QList<Note> { { "hovered", kMemo } }));
        QTRY_VERIFY(!card->pickerButton()->isVisible());
    }

    void saveTargetKeepsOtherFilesUntouched_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("target");
        QTest::newRow("a note stream") << "/w/a/notes.ns"
                                       << "/w/a/notes.ns";
        QTest::newRow("upper-case extension") << "/w/a/OLD.NS"
                                              << "/w/a/OLD.NS";
        QTest::newRow("markdown") << "/w/a/readme.md"
                                  << "/w/a/readme.ns";
        QTest::newRow("last dot only") << "/w/a/archive.tar.gz"
                                       << "/w/a/archive.tar.ns";
        QTest::newRow("no dot in the name") << "/w/a.b/Makefile"
                                            << "/w/a.b/Makefile.ns";
        QTest::newRow("name starting with its dot") << "/w/a/.config"
                                                    << "/w/a/.ns";
    }

    void saveTargetKeepsOtherFilesUntouched()
    {
        QFETCH(QString, file);
        QFETCH(QString, target);
        QCOMPARE(NoteStreamEditor::saveTarget(file), target);
    }

    void openedAsNotesAFileSavesBesideIt()
    {
        const QString markdown = path("plan.md");
        writeTestFile(markdown, "# Plan\n\n- not a note stream\n");
        ConsoleCapture console; // the failed decode of the Markdown text is logged, nothing more
        ContentPanel panel;
        panel.resize(700, 500);
        panel.show();
        panel.loadContentAs(markdown, FileType::notes);
        auto *editor = qobject_cast<NoteStreamEditor *>(panel.currentEditor());
        QVERIFY(editor);
        QVERIFY(editor->notes().isEmpty());
        QVERIFY(!editor->isReadOnly());
        editor->inputBar()->field()->setPlainText("from markdown");
        editor->_addNewItem();

        waitForBytes(path("plan.ns"), "[{\"text\":\"from markdown\",\"icon\":\"\"}]");
        QCOMPARE(readTestFile(markdown), QByteArray("# Plan\n\n- not a note stream\n"));
    }

    // The stream beside a file opened as notes is the one shown and extended, never replaced;
    // one that cannot be read is left alone.
    void openedAsNotesAFileWithAStreamBesideItKeepsThatStream()
    {
        const QString markdown = path("kept.md");
        const QString stream = path("kept.ns");
        writeTestFile(markdown, "# Kept\n");
        writeTestFile(stream, "[{\"text\":\"already here\",\"icon\":\"\"}]");
        ContentPanel panel;
        panel.resize(700, 500);
        panel.show();
        panel.loadContentAs(markdown, FileType::notes);
        auto *editor = qobject_cast<NoteStreamEditor *>(panel.currentEditor());
        QVERIFY(editor);
        QCOMPARE(editor->notes().size(), 1);
        QCOMPARE(editor->notes().first().text, QStringLiteral("already here"));
        editor->inputBar()->field()->setPlainText("added");
        editor->_addNewItem();
        waitForBytes(stream, "[{\"text\":\"already here\",\"icon\":\"\"},{\"text\":\"added\",\"icon\":\"\"}]");
        QCOMPARE(readTestFile(markdown), QByteArray("# Kept\n"));

        ConsoleCapture console;
        const QString broken = path("broken.ns");
        writeTestFile(path("broken.md"), "# Broken\n");
        writeTestFile(broken, "[{\"text\":");
        panel.loadContentAs(path("broken.md"), FileType::notes);
        editor = qobject_cast<NoteStreamEditor *>(panel.currentEditor());
        QVERIFY(editor);
        QVERIFY(editor->isReadOnly());
        QSignalSpy openAsText(editor, &NoteStreamEditor::openAsTextRequested);
        QTest::mouseClick(editor->findChild<QPushButton *>("NoteStreamOpenAsText"), Qt::LeftButton);
        QCOMPARE(openAsText.value(0).value(0).toString(), broken);
        QCOMPARE(readTestFile(broken), QByteArray("[{\"text\":"));
    }

    void leavingWithinTheDelayStillSaves()
    {
        const QString first = path("leave.ns");
        const QString second = path("other.ns");
        writeTestFile(first, QByteArray());
        ContentPanel panel;
        panel.resize(700, 500);
        panel.show();
        panel.loadContent(first);
        QPointer editor = qobject_cast<NoteStreamEditor *>(panel.currentEditor());
        QVERIFY(editor);
        editor->inputBar()->field()->setPlainText("typed just before leaving");
        editor->_addNewItem();
        QVERIFY(editor->hasPendingSave());

        panel.loadContent(second); // another file: the editor goes away
        QTRY_VERIFY(editor.isNull());
        // Written as the editor went, not some time later: the next editor may read it at once.
        QCOMPARE(readTestFile(first), QByteArray("[{\"text\":\"typed just before leaving\",\"icon\":\"\"}]"));
        QVERIFY(!QFile::exists(second));
    }

    void unreadableStreamIsNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("[{\"text\": \"cut off") << "Failed to parse notes from JSON";
        QTest::newRow("an object") << QByteArray("{\"text\":\"a\"}") << "JSON must contain a list of notes";
        QTest::newRow("a number as text") << QByteArray("[{\"text\":5}]") << "Failed to parse notes from JSON";
        QTest::newRow("only spaces") << QByteArray("   ") << "Failed to parse notes from JSON";
    }

    void unreadableStreamIsNeverOverwritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString file = path(QStringLiteral("broken-%1.ns").arg(QTest::currentDataTag()));
        writeTestFile(file, content);
        ConsoleCapture console;
        ContentPanel panel;
        panel.resize(700, 500);
        panel.show();
        panel.loadContent(file);
        QPointer editor = qobject_cast<NoteStreamEditor *>(panel.currentEditor());
        QVERIFY(editor);

        QVERIFY(editor->isReadOnly());
        QVERIFY(editor->readFailure().contains(reason));
        const QStringList logged
            = console.linesStartingWith(QStringLiteral("Error loading notes from %1: Exception: ").arg(file));
        QCOMPARE(logged.size(), 1);
        QVERIFY(logged.first().contains(reason));
        QVERIFY(!editor->inputBar()->isVisible());
        auto *heading = editor->findChild<QLabel *>("NoteStreamFailureHeading");
        QVERIFY(heading && heading->isVisible());
        QCOMPARE(heading->text(), QStringLiteral("Could not read %1").arg(QFileInfo(file).fileName()));

        // Neither an add nor a save writes; nor does leaving.
        editor->inputBar()->field()->setPlainText("lost?");
        editor->_addNewItem();
        editor->saveFile();
        QVERIFY(editor->notes().isEmpty());
        QVERIFY(!editor->hasPendingSave());

        auto *openAsText = editor->findChild<QPushButton *>("NoteStreamOpenAsText");
        QVERIFY(openAsText && openAsText->isVisible());
        QTest::mouseClick(openAsText, Qt::LeftButton);
        QCOMPARE(panel.shownKind(), std::optional<FileType>(FileType::text));
        QCOMPARE(panel.openFile(), file);
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(readTestFile(file), content);
    }

    void lockedStreamIsNeverOverwritten()
    {
        QUILLBAY_SKIP_IF_ROOT();
        const QString file = path("locked.ns");
        writeTestFile(file, "[{\"text\":\"secret\",\"icon\":\"\"}]");
        QFile::setPermissions(file, QFileDevice::WriteOwner);
        ConsoleCapture console;
        auto editor = open(file);
        QVERIFY(editor->isReadOnly());
        QCOMPARE(console.linesStartingWith(QStringLiteral("Error loading notes from %1: ").arg(file)).size(), 1);
        editor->saveFile();
        editor.reset();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readTestFile(file), QByteArray("[{\"text\":\"secret\",\"icon\":\"\"}]"));
    }

    void anotherFileReplacesTheStream()
    {
        const QString first = path("first.ns");
        const QString second = path("second.ns");
        writeTestFile(first, QByteArray());
        writeTestFile(second, "[{\"text\":\"from the second\",\"icon\":\"\"}]");
        auto editor = open(first);
        addNote(*editor, "kept in the first");
        editor->setFile(second);
        QCOMPARE(editor->file(), second);
        QCOMPARE(editor->title()->text(), QStringLiteral("second.ns"));
        QCOMPARE(editor->notes(), (QList<Note> { { "from the second", "" } }));
        QCOMPARE(editor->list()->cardAt(0)->textField()->toPlainText(), QStringLiteral("from the second"));
        QVERIFY(!editor->list()->cardAt(1));
        waitForBytes(first, "[{\"text\":\"kept in the first\",\"icon\":\"\"}]");
    }

    void followsTheThemeColours()
    {
        const QString file = path("colours.ns");
        writeTestFile(file, "[{\"text\":\"a\",\"icon\":\"\"}]");
        auto editor = open(file);
        for (const ThemeModel &model : { BuiltInThemes::light(), BuiltInThemes::dark() }) {
            const ThemeData theme = AppTheme::build(model, model.isDark ? Brightness::Dark : Brightness::Light);
            setAppliedTheme(theme);
            qApp->setPalette(theme.palette);
            const CustomColors colors = customColors();
            // The page and its header in one colour, the cards and the input bar in the other. A
            // translucent page colour shows mixed with what is behind it, so only an opaque one
            // can be compared as it is.
            QTRY_COMPARE(editor->list()->cardAt(0)->grab().toImage().pixelColor(40, 20), colors.containerColor2);
            if (colors.containerColor1.alpha() == 255) {
                QCOMPARE(editor->grab().toImage().pixelColor(2, 2), colors.containerColor1);
            }
            NoteItem *card = editor->list()->cardAt(0);
            QCOMPARE(card->grab().toImage().pixelColor(card->width() - 30, card->height() / 2), colors.containerColor2);
            QWidget *bar = editor->inputBar();
            QCOMPARE(bar->grab().toImage().pixelColor(bar->width() / 2, 3), colors.containerColor2);
        }
    }

    void manyNotesMakeCardsOnlyForTheRowsInView()
    {
        const QString file = path("many.ns");
        QList<Note> notes;
        QByteArray json = "[";
        for (int i = 0; i < 5000; ++i) {
            json += QStringLiteral("%1{\"text\":\"note %2%3\",\"icon\":\"%4\"}")
                        .arg(i ? "," : "")
                        .arg(i)
                        .arg(i % 7 == 0 ? "\\nsecond line" : "")
                        .arg(i % 3 == 0 ? kMemo : QString())
                        .toUtf8();
        }
        json += "]";
        writeTestFile(file, json);
        auto editor = open(file);
        NoteListView *list = editor->list();
        QCOMPARE(editor->notes().size(), 5000);

        // After the first frame the list jumps to the end.
        QScrollBar *bar = list->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        QVERIFY(list->cardAt(4999));
        QVERIFY(!list->cardAt(0));
        const int cards = list->cardCount();
        QVERIFY2(cards < 40, qPrintable(QString::number(cards)));

        addNote(*editor, "the newest");
        QCOMPARE(editor->notes().size(), 5001);
        QVERIFY(list->cardCount() <= cards + 2);
        // Scrolled to the end with an animation once the new row is laid out.
        QTRY_VERIFY(list->isAnimating());
        QTRY_COMPARE(bar->value(), bar->maximum());
        QCOMPARE(list->cardAt(5000)->textField()->toPlainText(), QStringLiteral("the newest"));

        // Rows are where their measured heights put them, and reused cards show their own note.
        bar->setValue(0);
        NoteItem *top = list->cardAt(0);
        QVERIFY(top);
        QCOMPARE(top->textField()->toPlainText(), QStringLiteral("note 0\nsecond line"));
        QCOMPARE(top->iconButton()->emoji(), kMemo);
        QCOMPARE(top->y(), 0);
        QCOMPARE(list->cardAt(1)->y(), list->rowHeight(0));
        QCOMPARE(list->cardAt(1)->textField()->toPlainText(), QStringLiteral("note 1"));
        QVERIFY(list->cardCount() <= cards + 2);
        QCOMPARE(list->contentHeight(), list->rowTop(5000) + list->rowHeight(5000));
    }

    // A stream that grew past the bound of other JSON files opens again once saved.
    void streamLargerThanOtherJsonOpensAgain()
    {
        const QString file = path("grown.ns");
        QList<Note> notes;
        while (qsizetype(notes.size()) * 1000 <= MaxJsonBytes) {
            notes.append(Note { QString(1000, QLatin1Char('a' + notes.size() % 26)), QString() });
        }
        writeTestFile(file, JsonService::instance().notesToJson(notes));
        {
            auto editor = open(file);
            QVERIFY2(!editor->isReadOnly(), qPrintable(editor->readFailure()));
            QCOMPARE(editor->notes().size(), notes.size());
            addNote(*editor, "one more");
        }
        // Leaving within the save delay wrote it; it opens with the new note.
        auto again = open(file);
        QVERIFY2(!again->isReadOnly(), qPrintable(again->readFailure()));
        QCOMPARE(again->notes().size(), notes.size() + 1);
        QCOMPARE(again->notes().last().text, QStringLiteral("one more"));
        NoteListView *list = again->list();
        QTRY_VERIFY(list->cardAt(int(notes.size())) && list->cardAt(int(notes.size()))->isVisible());
    }

    // Rows far from the view hold estimated heights until they come near it. Measuring them never
    // moves what is shown: scrolling up moves the cards by the step and nothing more, and a list
    // at its end stays there when a new width wraps every note anew.
    void measuringRowsNeverMovesWhatIsShown()
    {
        const QString file = path("estimates.ns");
        QList<Note> notes;
        for (int i = 0; i < 400; ++i) {
            // Short words, long words and line breaks, so that estimates are off either way.
            QString text = QString("wrap me ").repeated(20 + i % 37);
            if (i % 5 == 0) {
                text += "\n" + QString(90 + i % 50, QLatin1Char('W'));
            }
            notes.append(Note { text, i % 2 ? kMemo : QString() });
        }
        writeTestFile(file, JsonService::instance().notesToJson(notes));
        auto editor = open(file);
        NoteListView *list = editor->list();
        QScrollBar *bar = list->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        QVERIFY(!list->isRowMeasured(200));
        QVERIFY(list->cardAt(399) && list->cardAt(399)->isVisible());

        for (int width : { 520, 880, 700 }) {
            editor->resize(width, 500);
            QTRY_COMPARE(list->width(), width - 16);
            QCOMPARE(bar->value(), bar->maximum());
            NoteItem *last = list->cardAt(399);
            QVERIFY(last && last->isVisible());
            QCOMPARE(last->geometry().bottom() + 1 + NoteListView::cardSpacing, list->viewport()->height());
        }

        for (int step = 0; step < 5000 && bar->value() > 0; ++step) {
            // The lowest card in view, which stays in view a step up.
            NoteItem *watched = nullptr;
            for (int row = 399; row >= 0 && !watched; --row) {
                NoteItem *card = list->cardAt(row);
                if (card && card->isVisible() && card->y() < list->viewport()->height() - 60) {
                    watched = card;
                }
            }
            QVERIFY(watched);
            const int row = watched->index();
            const int before = watched->y();
            const int moved = std::min(bar->value(), bar->singleStep());
            bar->setValue(bar->value() - bar->singleStep());
            QCOMPARE(list->cardAt(row)->y(), before + moved);
            for (int shown = 0; shown < 400; ++shown) {
                if (NoteItem *card = list->cardAt(shown); card && card->isVisible()) {
                    QVERIFY(list->isRowMeasured(shown));
                    QCOMPARE(card->height() + NoteListView::cardSpacing, list->rowHeight(shown));
                }
            }
        }
        QCOMPARE(bar->value(), 0);
        QCOMPARE(list->cardAt(0)->y(), 0);

        // A note added from the top scrolls past rows measured on the way and ends at the end.
        addNote(*editor, "after all the others");
        QTRY_VERIFY(list->isAnimating());
        QTRY_VERIFY(!list->isAnimating());
        QCOMPARE(bar->value(), bar->maximum());
        NoteItem *added = list->cardAt(400);
        QVERIFY(added && added->isVisible());
        QCOMPARE(added->geometry().bottom() + 1 + NoteListView::cardSpacing, list->viewport()->height());
    }

    // The wheel scrolls the cards under a pointer that does not move: the end buttons go with the
    // pointer to the card now under it, not with the card it was over.
    void scrollingMovesTheHoverToTheCardUnderThePointer()
    {
        const QString file = path("scroll-hover.ns");
        QByteArray json = "[";
        for (int i = 0; i < 40; ++i) {
            json += QStringLiteral("%1{\"text\":\"note %2\",\"icon\":\"\"}").arg(i ? "," : "").arg(i).toUtf8();
        }
        writeTestFile(file, json + "]");
        auto editor = open(file);
        NoteListView *list = editor->list();
        QScrollBar *bar = list->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        bar->setValue(0);

        NoteItem *hovered = list->cardAt(2);
        QVERIFY(hovered);
        auto *textArea = hovered->findChild<QWidget *>("NoteItemTextArea");
        const QPoint inside = textArea->rect().center();
        QCursor::setPos(textArea->mapToGlobal(inside));
        QTRY_COMPARE(QApplication::widgetAt(QCursor::pos()), hovered->textField()->viewport());
        QEnterEvent enter(inside, textArea->mapTo(editor.get(), inside), textArea->mapToGlobal(inside));
        QCoreApplication::sendEvent(textArea, &enter);
        QVERIFY(hovered->showsEndButtons());

        bar->setValue(list->rowTop(3));
        const QWidget *under = QApplication::widgetAt(QCursor::pos());
        QVERIFY(under);
        int shown = 0;
        for (int row = 0; row < 40; ++row) {
            NoteItem *card = list->cardAt(row);
            if (!card || !card->isVisible()) {
                continue;
            }
            const bool underPointer = card->isAncestorOf(under);
            QCOMPARE(card->showsEndButtons(), underPointer);
            QCOMPARE(card->deleteButton()->isVisible(), underPointer);
            shown += underPointer ? 1 : 0;
        }
        QCOMPARE(shown, 1);
    }
};

QTEST_MAIN(NoteStreamEditorTest)

#include "NoteStreamEditorTest.moc"
