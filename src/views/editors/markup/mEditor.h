#pragma once

#include "views/contentPanel/FollowsItsFile.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;

namespace quillbay {

class MEditableText;
class MTextEditingController;
class MarkupSaveQueue;
class SnackBar;

/**
 * The inline-markup editor of Markdown files: the markup is styled as the user types, Ctrl+E (or
 * the header's eye) switches to a read-only preview without markers, and the file is saved
 * through the file manager when the text loses the focus with changes, or with the save button.
 *
 * The file is read once, when the editor is made. A file that cannot be read shows the "File
 * Error" page. One that is not valid UTF-8 opens read-only, with U+FFFD for its bad bytes and a
 * notice saying why, and is never written. Files with CRLF line ends are edited with
 * line feeds and written back with CRLF, and a leading byte-order mark is kept out of the text
 * and written back. When the editor closes (another file opens, the
 * workspace changes) with text that differs from the last saved text, it saves it first.
 */
class mEditor : public QWidget, public FollowsItsFile
{
    Q_OBJECT

public:
    explicit mEditor(const QString &file, QWidget *parent = nullptr);
    ~mEditor() override;

    QString file() const { return m_file; }
    bool isPreview() const { return m_preview; }
    QString lastSavedText() const { return m_lastSavedText; }
    /** "Error loading file: {error}", or empty when the file was read. */
    QString loadError() const { return m_loadError; }
    /** The notice shown for a file that is not valid UTF-8; empty otherwise. */
    QString decodingNotice() const { return m_decodingNotice; }
    MTextEditingController *controller() const { return m_textController; }
    MEditableText *editableText() const { return m_editableText; }
    /** Whether a save of this editor is still being written. */
    bool isSaving() const;
    /** Whether the editor may write its file: it was read, and as UTF-8 text. */
    bool isWritable() const;

    /** Switches between editing and the read-only preview; text and selection stay. */
    void _togglePreviewMode();
    /** Saves the text through the file manager and reports the outcome in a message. */
    void _saveFile();

    void followFileTo(const QString &file) override;
    void forgetUnsavedText() override;
    bool writeUnsavedText() override;

Q_SIGNALS:
    /** A save started by this editor ended; `message` is the message it showed. */
    void saveFinished(bool succeeded, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _onFocusChange(bool hasFocus);
    void loadFile();
    QWidget *buildHeader(const QString &title, bool withActions);
    void buildEditorPage();
    void buildErrorPage();
    void applyTheme();
    void redraw();
    void onSaveFinished(const QString &text, const QString &failure);
    void showMessage(const QString &message, bool isError);
    QString diskText(const QString &text) const;

    QString m_file;
    MTextEditingController *m_textController = nullptr;
    MEditableText *m_editableText = nullptr;
    QWidget *m_body = nullptr;
    QToolButton *m_modeToggle = nullptr;
    QToolButton *m_saveButton = nullptr;
    QLabel *m_notice = nullptr;
    std::unique_ptr<MarkupSaveQueue> m_saves;
    QPointer<SnackBar> m_snackBar;
    QString m_lastSavedText;
    QString m_loadError;
    QString m_decodingNotice;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_byteOrderMark = false;
    bool m_preview = false;
    bool m_focusedOnce = false;
    bool m_applyingTheme = false;
    /** The file was deleted, or the editor wrote on closing: nothing more is written. */
    bool m_writesNoMore = false;
};

} // namespace quillbay
