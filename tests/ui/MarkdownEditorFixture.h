#pragma once

// Shared helpers of the Markdown editor's tests: finding its parts and acting on them as a user.

#include "common/TestSupport.h"
#include "views/editors/markdown/MarkdownEditor.h"
#include "views/editors/markdown/MarkdownPreview.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest>

namespace quillbay::test {

inline QPlainTextEdit *field(MarkdownEditor &editor)
{
    return editor.findChild<QPlainTextEdit *>("MarkdownEditorText");
}

inline MarkdownPreview *preview(MarkdownEditor &editor)
{
    return editor.findChild<MarkdownPreview *>("MarkdownEditorPreview");
}

inline QToolButton *headerButton(MarkdownEditor &editor, const char *name)
{
    return editor.findChild<QToolButton *>(name);
}

inline QToolButton *formatButton(MarkdownEditor &editor, const QString &label)
{
    for (QToolButton *button : editor.findChildren<QToolButton *>("MarkdownEditorFormat")) {
        if (button->text() == label) {
            return button;
        }
    }
    return nullptr;
}

inline QLabel *unsavedLabel(MarkdownEditor &editor)
{
    return editor.findChild<QLabel *>("MarkdownEditorUnsaved");
}

inline bool showsUnsaved(MarkdownEditor &editor)
{
    return unsavedLabel(editor)->isVisible();
}

/** Shows the editor in a window of its own and gives it the keyboard focus. */
inline bool showActive(QWidget &widget)
{
    widget.resize(760, 480);
    widget.show();
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
}

/** Puts the cursor into the field the way a user does: a click. */
inline void clickIntoField(MarkdownEditor &editor)
{
    QPlainTextEdit *text = field(editor);
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
}

inline void select(MarkdownEditor &editor, int anchor, int position)
{
    QTextCursor cursor = field(editor)->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    field(editor)->setTextCursor(cursor);
}

/** Types `text` as an input method commits it: any characters, not only those of a key. */
inline void typeText(QWidget *target, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(target, &commit);
}

/** Presses save and waits for the outcome. */
inline bool clickSave(MarkdownEditor &editor)
{
    QSignalSpy finished(&editor, &MarkdownEditor::saveFinished);
    QTest::mouseClick(headerButton(editor, "MarkdownEditorSave"), Qt::LeftButton);
    // A write that fails at once may finish before the click returns.
    return !finished.isEmpty() || finished.wait(5000);
}

/** A temporary folder for the files a test opens. */
class MarkdownTestFolder
{
public:
    /** Writes `content` to `name` in the folder and gives the file's path. */
    QString fileWith(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        writeTestFile(path, content);
        return path;
    }

    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace quillbay::test
