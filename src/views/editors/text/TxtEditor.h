#pragma once

#include "views/contentPanel/FollowsItsFile.h"
#include "views/editors/TextFileForm.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace quillbay {

class SnackBar;

/**
 * Edits a text file in one large field and saves it when the header's save button is pressed.
 * The file is read once, when the editor is made; later it keeps whatever the field holds.
 *
 * A file that exists but cannot be read as UTF-8 text (no permission, binary content) is never
 * saved over: the field shows why, stays read-only and the save button is disabled, since saving
 * would replace the file's content with text the user never saw.
 *
 * The header marks text that is not saved yet with "Unsaved Changes"; such text is written when
 * the editor closes (another file opens, the panel is cleared, the window closes). The file's
 * line endings and a leading byte-order mark are written back as they were read.
 */
class TxtEditor : public QWidget, public FollowsItsFile
{
    Q_OBJECT

public:
    explicit TxtEditor(QString file, QWidget *parent = nullptr);
    ~TxtEditor() override;

    QString file() const { return m_file; }
    /** Whether the file's content was read into the field (false while saving is refused). */
    bool isEditable() const { return m_editable; }
    /** Whether the field holds changes that are not written yet. */
    bool hasUnsavedChanges() const;
    /** The field's text as it is written, before its line endings are given back. */
    QString text() const;

    void followFileTo(const QString &file) override;
    void forgetUnsavedText() override;
    bool writeUnsavedText() override;

    /** Writes the field's text to the file in the background and reports the outcome. */
    void _saveFile();

Q_SIGNALS:
    /** A save has ended; `message` is the transient message that was shown. */
    void saveFinished(bool succeeded, const QString &message);

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildHeader();
    void loadFile();
    void applyTheme();
    QCoro::Task<void> saveInBackground(QString file, QString text);
    /** False when the write failed and the text is still unwritten. */
    bool writeBeforeClosing(bool announceFailure);
    void showMessage(const QString &message, bool isError);

    QString m_file;
    TextFileForm m_form;
    bool m_editable = true;
    bool m_saving = false;
    /** The file was deleted, or the editor wrote on closing: nothing more is written. */
    bool m_writesNoMore = false;
    bool m_applyingTheme = false;
    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_unsavedMarker = nullptr;
    QToolButton *m_saveButton = nullptr;
    QPlainTextEdit *m_textController = nullptr;
    QPointer<SnackBar> m_snackBar;
};

} // namespace quillbay
