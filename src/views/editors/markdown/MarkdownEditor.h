#pragma once

#include "views/contentPanel/FollowsItsFile.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

namespace quillbay {

class MarkdownPreview;

/**
 * Edits a `.test` file as Markdown: a monospaced field with a formatting toolbar, a rendered
 * preview to switch to, a status line that marks unsaved changes, and a save button that writes
 * the file directly (not through the file manager, so nothing is announced or mirrored).
 *
 * The file is read once, when the editor is made. A file that cannot be read shows the
 * "File Error" page instead. Bytes that are not UTF-8 show as U+FFFD, with a notice above the
 * field. When the editor is hidden by its owner or destroyed (another file opened, the window
 * closed) while its text differs from what was last read or saved, it writes the text first, so
 * switching files never drops what was typed.
 */
class MarkdownEditor : public QWidget, public FollowsItsFile
{
    Q_OBJECT

public:
    explicit MarkdownEditor(const QString &file, QWidget *parent = nullptr);
    ~MarkdownEditor() override;

    QString file() const { return m_file; }
    /** "Error loading file: ..." when the file could not be read; empty otherwise. */
    QString loadError() const { return m_loadError; }
    bool isEditMode() const { return m_editMode; }
    bool hasUnsavedChanges() const { return m_unsavedChanges; }
    /** The text the field holds, exactly as it would be saved (line endings aside). */
    QString text() const;

    /** Flips between editing and the rendered preview; text, cursor and marker stay. */
    void _toggleEditMode();
    /** Writes the text to the file and reports the outcome in a transient message. */
    void _saveMarkdownFile();

    void followFileTo(const QString &file) override;
    void forgetUnsavedText() override;
    bool writeUnsavedText() override;
    /**
     * Wraps the field's selection in `prefix` and `suffix`, or inserts both at the cursor with
     * the cursor left between them. Does nothing before the cursor was first placed in the field.
     */
    void _insertMarkdown(const QString &prefix, const QString &suffix);

Q_SIGNALS:
    /** A save started with `_saveMarkdownFile` has ended; `message` is what was shown. */
    void saveFinished(bool succeeded, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool _loadMarkdownFile(const QString &file);
    bool placesCursor(QObject *watched, QEvent *event) const;
    void buildEditor();
    void buildErrorPage();
    QWidget *buildHeader(const QString &title, bool withActions);
    QWidget *_buildFormatToolbar();
    QToolButton *_toolbarButton(const QString &label, const QString &tooltip, std::function<void()> action);
    QWidget *buildStatusLine();
    void applyTheme();
    QColor iconColor() const;
    void updateModeToggle();
    void refresh();
    void onControllerChanged();
    QCoro::Task<void> saveInBackground(QString text);
    /** Writes the text when it differs from the saved one, before the editor goes away. */
    /** False when the write failed and the text is still unwritten. */
    bool saveBeforeClosing(bool announceFailure);
    void _showSuccess();
    void _showError(const QString &message);

    QString m_file;
    QString m_loadError;
    bool m_hadInvalidBytes = false;
    bool m_usesCrLf = false;
    bool m_editMode = true;
    bool m_unsavedChanges = false;
    // Until the user first puts the cursor in the field there is no cursor for the toolbar.
    bool m_cursorPlaced = false;
    bool m_loading = false;
    bool m_saving = false;
    /** The file was deleted, or the editor wrote on closing: nothing more is written. */
    bool m_writesNoMore = false;
    /** The write of the last save started with the save button; a close waits for it. */
    QFuture<QString> m_write;
    bool m_applyingTheme = false;
    /** The text as last read or written: what a close compares with. */
    QString m_savedText;

    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_modeToggle = nullptr;
    QToolButton *m_saveButton = nullptr;
    QLabel *m_notice = nullptr;
    QScrollArea *m_toolbar = nullptr;
    QWidget *m_divider = nullptr;
    QPlainTextEdit *m_controller = nullptr;
    MarkdownPreview *m_preview = nullptr;
    QWidget *m_statusLine = nullptr;
    QLabel *m_unsavedLabel = nullptr;
};

} // namespace quillbay
