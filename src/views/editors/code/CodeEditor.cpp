#include "views/editors/code/CodeEditor.h"

#include "platform/Background.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"
#include "views/editors/EditorFileWrite.h"
#include "widgets/common/SnackBar.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kSaveMessageMs = 4000;
constexpr int kFormatMessageMs = SnackBar::defaultDurationMs;

QsciScintilla::EolMode eolModeFor(LineEnding ending)
{
    switch (ending) {
    case LineEnding::CrLf:
        return QsciScintilla::EolWindows;
    case LineEnding::Cr:
        return QsciScintilla::EolMac;
    case LineEnding::Lf:
        break;
    }
    return QsciScintilla::EolUnix;
}

/** A file's text as read, with what is needed to write it back the same way. */
struct ReadFile
{
    QString text;
    TextFileForm form;
};
} // namespace

CodeEditor::CodeEditor(QString file, QWidget *parent)
    : QWidget(parent)
    , m_file(std::move(file))
    , m_language(plainTextLanguage)
{
    setObjectName(QStringLiteral("CodeEditor"));
    setAttribute(Qt::WA_StyledBackground, true);

    m_pages = new QStackedWidget(this);
    m_editorPage = buildEditorPage();
    m_pages->addWidget(m_editorPage);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    applyTheme();
    _selectLanguageFromExtension();
    // Until the file's text is in the view, a save would write the empty view over the file and
    // a format or a keystroke would be replaced by the text arriving.
    setEditingEnabled(false);
    _loadFileContent();
}

CodeEditor::~CodeEditor()
{
    // A run that no longer has an editor to show its result must not keep a program running.
    if (m_cancellation) {
        m_cancellation->cancel();
    }
    // The window may be half taken apart: a failure goes to the console only.
    writeBeforeClosing(false);
}

bool CodeEditor::hasUnsavedChanges() const
{
    return m_textController->isModified();
}

void CodeEditor::followFileTo(const QString &file)
{
    m_file = file;
    m_title->setText(QStringLiteral("Editing: %1").arg(Paths::lastSegment(m_file)));
}

void CodeEditor::forgetUnsavedText()
{
    m_writesNoMore = true;
}

bool CodeEditor::writeUnsavedText()
{
    return writeBeforeClosing(true);
}

bool CodeEditor::writeBeforeClosing(bool announceFailure)
{
    // A save still being written may hold older text than the view: the text is written again
    // after it, so the file ends with what the view shows.
    if (!m_loaded || !m_loadError.isEmpty() || m_writesNoMore || (!hasUnsavedChanges() && !m_saving)) {
        return true;
    }
    const QString failure = writeEditorFileOnClose(m_file, utf8WithMark(m_textController->text(), m_form));
    if (failure.isNull()) {
        m_textController->setModified(false);
        m_writesNoMore = true;
        return true;
    }
    // Still modified: the text stays unsaved, and the next close or save tries again.
    if (announceFailure) {
        showMessage(failure, true, kSaveMessageMs);
    }
    return false;
}

void CodeEditor::_selectLanguageFromExtension()
{
    const std::optional<CodeLanguage> language = languageForFile(m_file);
    if (!language) {
        return;
    }
    m_language = language->name;
    const QSignalBlocker quiet(m_languageChooser);
    m_languageChooser->setCurrentText(m_language);
    setGrammar(language->language);
}

void CodeEditor::_onLanguageChanged(const QString &name)
{
    if (name.isEmpty() || name == m_language) {
        return;
    }
    m_language = name;
    {
        const QSignalBlocker quiet(m_languageChooser);
        m_languageChooser->setCurrentText(name);
    }
    setGrammar(name == plainTextLanguage ? std::nullopt : grammarForLanguageName(name));
}

void CodeEditor::_loadFileContent()
{
    launch(this, loadInBackground(m_file));
}

QCoro::Task<void> CodeEditor::loadInBackground(QString file)
{
    const auto work = [file] {
        const QByteArray bytes = readWholeFile(file);
        ReadFile read { decodeUtf8Strictly(bytes, QStringLiteral("The file")), textFileFormOf(bytes) };
        // The view shows no mark; saving gives it back.
        if (read.text.startsWith(QChar(QChar::ByteOrderMark))) {
            read.text.remove(0, 1);
        }
        return read;
    };
    QString failure;
    QString text;
    try {
        const ReadFile content = co_await whileAlive(this, runInBackground(work));
        text = content.text;
        m_form = content.form;
    } catch (const Exception &error) {
        if (error.kind() == ErrorKind::Cancelled) {
            throw;
        }
        failure = errorText(error);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (failure.isNull()) {
        m_textController->setText(text);
        // Opening a file is not a change that undo should take back, nor one to save.
        m_textController->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
        m_textController->setModified(false);
        // The view keeps each line's ending as read; Enter ends lines as most lines of the file are.
        m_textController->setEolMode(eolModeFor(m_form.lineEnding));
        connect(m_textController, &QsciScintilla::modificationChanged, m_unsavedMarker, &QLabel::setVisible);
        m_loaded = true;
        setEditingEnabled(true);
        Q_EMIT loadFinished(true);
        co_return;
    }
    m_loadError = QStringLiteral("Error reading file: %1").arg(failure);
    m_errorPage = buildErrorPage();
    m_pages->addWidget(m_errorPage);
    m_pages->setCurrentWidget(m_errorPage);
    // Nothing of the editor may act on a file it could not read.
    m_pages->removeWidget(m_editorPage);
    m_editorPage->hide();
    applyTheme();
    m_loaded = true;
    Q_EMIT loadFinished(false);
}

void CodeEditor::setEditingEnabled(bool enabled)
{
    m_textController->setReadOnly(!enabled);
    m_formatButton->setEnabled(enabled);
    m_saveButton->setEnabled(enabled);
}

void CodeEditor::_formatCode()
{
    if (m_formatting) {
        cancelFormatting();
        return;
    }
    if (!m_loaded || !m_loadError.isEmpty()) {
        return;
    }
    const FormatterChoice choice = formatterFor(m_language);
    if (choice == FormatterChoice::NoneForPlainText || choice == FormatterChoice::NotAvailable) {
        const QString message = choice == FormatterChoice::NoneForPlainText
            ? QStringLiteral("No formatting available for plain text")
            : QStringLiteral("Auto-formatting not available for %1").arg(m_language);
        showMessage(message, true, kFormatMessageMs);
        Q_EMIT formatFinished(false, message);
        return;
    }
    m_formatting = true;
    m_cancellation = std::make_shared<FormatCancellation>();
    updateFormatButton();
    launch(this, formatInBackground(m_language, m_textController->text(), m_file, m_formatterSettings, m_cancellation));
}

void CodeEditor::cancelFormatting()
{
    if (m_cancellation) {
        m_cancellation->cancel();
    }
}

QCoro::Task<void> CodeEditor::formatInBackground(QString language, QString code, QString file,
    FormatterSettings settings, std::shared_ptr<FormatCancellation> cancellation)
{
    const QPointer<CodeEditor> self(this);
    const CodeFormatter formatter(std::move(settings), cancellation);
    QString formatted;
    QString failure;
    bool cancelled = false;
    try {
        const QString result = co_await whileAlive(this, formatter.format(language, code, file));
        formatted = result;
    } catch (const Exception &error) {
        // Cancelled either because the editor is gone (nothing more to do) or by the user.
        if (!self) {
            throw;
        }
        cancelled = error.kind() == ErrorKind::Cancelled;
        failure = errorText(error);
    } catch (const std::exception &error) {
        if (!self) {
            throw;
        }
        failure = errorText(error);
    }
    m_formatting = false;
    m_cancellation.reset();
    updateFormatButton();
    QString message;
    if (cancelled) {
        message = QStringLiteral("Formatting cancelled");
    } else if (failure.isNull()) {
        m_textController->setText(formatted);
        // Formatters end lines with line feeds; the file keeps its own ending.
        m_textController->convertEols(m_textController->eolMode());
        message = QStringLiteral("Code formatted successfully!");
    } else {
        message = QStringLiteral("Error formatting code: %1").arg(failure);
    }
    showMessage(message, !failure.isNull() && !cancelled, kFormatMessageMs);
    Q_EMIT formatFinished(failure.isNull(), message);
}

void CodeEditor::_saveFile()
{
    if (!m_loaded || !m_loadError.isEmpty()) {
        return;
    }
    // One save at a time, so two quick presses cannot finish in the wrong order.
    m_saveButton->setEnabled(false);
    m_saving = true;
    launch(this, saveInBackground(m_file, m_textController->text()));
}

QCoro::Task<void> CodeEditor::saveInBackground(QString file, QString text)
{
    const QString failure = co_await writeEditorFile(this, file, utf8WithMark(text, m_form));
    m_saving = false;
    m_saveButton->setEnabled(true);
    // What was typed while the file was being written is still unsaved.
    if (failure.isNull() && m_textController->text() == text) {
        m_textController->setModified(false);
    }
    const QString message
        = failure.isNull() ? QStringLiteral("File saved!") : QStringLiteral("Error saving file: %1").arg(failure);
    showMessage(message, !failure.isNull(), kSaveMessageMs);
    Q_EMIT saveFinished(failure.isNull(), message);
}

void CodeEditor::showMessage(const QString &message, bool isError, int durationMs)
{
    // One bar per window, shared by the code editors it shows over time, so a message stays
    // readable after switching to another file.
    QWidget *host = window();
    if (!m_snackBar || m_snackBar->parentWidget() != host) {
        m_snackBar = host->findChild<SnackBar *>(QStringLiteral("CodeEditorSnackBar"), Qt::FindDirectChildrenOnly);
    }
    if (!m_snackBar) {
        m_snackBar = new SnackBar(host);
        m_snackBar->setObjectName(QStringLiteral("CodeEditorSnackBar"));
        m_snackBar->setTextColor(palette().color(QPalette::WindowText));
    }
    m_snackBar->setDuration(durationMs);
    m_snackBar->showMessage(message, isError);
}

} // namespace quillbay
