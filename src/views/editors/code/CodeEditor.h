#pragma once

#include "services/formatting/CodeFormatter.h"
#include "services/formatting/CodeLanguages.h"
#include "views/contentPanel/FollowsItsFile.h"
#include "views/editors/TextFileForm.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QStackedWidget;
class QTimer;
class QToolButton;
class QsciLexer;
class QsciScintilla;

namespace quillbay {

class SnackBar;

/**
 * Edits a source file in a code view with highlighting for its language, line numbers and
 * folding; formats the code through an outside formatter or a built-in re-indenter and writes
 * the text back to the file directly. The language comes from the file's extension when the
 * editor is made; afterwards only the header's chooser changes it.
 *
 * A file that cannot be read, or is not UTF-8 text, shows the "File Error" page and nothing
 * else, so no save can replace content the user never saw. While a format run is in progress
 * the format button shows a spinner and a click on it cancels the run.
 *
 * The header marks text that is not saved yet with "Unsaved Changes"; such text is written when
 * the editor closes (another file opens, the panel is cleared, the window closes). Lines keep the
 * endings they were read with, new lines and formatted text get the ending most of the file's
 * lines have, and a leading byte-order mark is written back.
 */
class CodeEditor : public QWidget, public FollowsItsFile
{
    Q_OBJECT

public:
    explicit CodeEditor(QString file, QWidget *parent = nullptr);
    ~CodeEditor() override;

    QString file() const { return m_file; }
    QString currentLanguage() const { return m_language; }
    bool isFormatting() const { return m_formatting; }
    /** "Error reading file: {error}" once reading failed; empty otherwise. */
    QString loadError() const { return m_loadError; }
    /**
     * Whether reading the file has ended, with the text in the view or the "File Error" page.
     * A small file may be read before the constructor returns, before anyone could connect to
     * `loadFinished`.
     */
    bool isLoaded() const { return m_loaded; }
    /** Whether the view holds changes that are not written yet. */
    bool hasUnsavedChanges() const;
    /** The view that holds the text, its selection and its lexer. */
    QsciScintilla *textController() const { return m_textController; }
    /** The lexer in use; null for "Plain Text". */
    QsciLexer *lexer() const { return m_lexer; }

    /** Where the formatters are found and how long they may run; applies from the next run on. */
    void setFormatterSettings(FormatterSettings settings) { m_formatterSettings = std::move(settings); }

    void _onLanguageChanged(const QString &name);
    /** Formats the current text for the current language; a click during a run cancels it. */
    void _formatCode();
    /** Stops the format run in progress, if any; the text stays as it is. */
    void cancelFormatting();
    /** Writes the text to the file in the background and reports the outcome. */
    void _saveFile();

    void followFileTo(const QString &file) override;
    void forgetUnsavedText() override;
    bool writeUnsavedText() override;

Q_SIGNALS:
    /** The file was read into the view (`succeeded`) or the "File Error" page is showing. */
    void loadFinished(bool succeeded);
    /** A format request has ended; `message` is the transient message that was shown. */
    void formatFinished(bool succeeded, const QString &message);
    /** A save has ended; `message` is the transient message that was shown. */
    void saveFinished(bool succeeded, const QString &message);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildEditorPage();
    QWidget *buildHeader(QWidget *page);
    QWidget *buildErrorPage();
    void setUpTextController();
    void _loadFileContent();
    void _selectLanguageFromExtension();
    void setGrammar(std::optional<CodeGrammar> grammar);
    /** The view's text, the format button and the save button take input or not. */
    void setEditingEnabled(bool enabled);
    void applyViewColours();
    void applyTheme();
    void updateFormatButton();
    void drawSpinnerFrame();
    QCoro::Task<void> loadInBackground(QString file);
    QCoro::Task<void> formatInBackground(QString language, QString code, QString file, FormatterSettings settings,
        std::shared_ptr<FormatCancellation> cancellation);
    QCoro::Task<void> saveInBackground(QString file, QString text);
    /** False when the write failed and the text is still unwritten. */
    bool writeBeforeClosing(bool announceFailure);
    void showMessage(const QString &message, bool isError, int durationMs);

    QString m_file;
    TextFileForm m_form;
    bool m_saving = false;
    /** The file was deleted, or the editor wrote on closing: nothing more is written. */
    bool m_writesNoMore = false;
    QString m_language;
    QString m_loadError;
    bool m_formatting = false;
    bool m_loaded = false;
    bool m_applyingTheme = false;
    FormatterSettings m_formatterSettings = FormatterSettings::defaults();
    std::shared_ptr<FormatCancellation> m_cancellation;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_editorPage = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QComboBox *m_languageChooser = nullptr;
    QToolButton *m_formatButton = nullptr;
    QToolButton *m_saveButton = nullptr;
    QLabel *m_unsavedMarker = nullptr;
    QTimer *m_spinnerTimer = nullptr;
    int m_spinnerAngle = 0;
    QsciScintilla *m_textController = nullptr;
    QsciLexer *m_lexer = nullptr;
    QWidget *m_errorPage = nullptr;
    QLabel *m_errorMessage = nullptr;
    QPointer<SnackBar> m_snackBar;
};

} // namespace quillbay
