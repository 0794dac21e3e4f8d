#include "views/editors/code/CodeEditor.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"
#include "theme/AppTheme.h"
#include "views/editors/EditorFileWrite.h"
#include "views/editors/code/CodeLexers.h"
#include "widgets/common/IconGlyph.h"
#include "widgets/common/SnackBar.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kSaveMessageMs = 4000;
constexpr int kFormatMessageMs = SnackBar::defaultDurationMs;
constexpr int kPadding = 16;
constexpr int kHeaderHeight = 56;
constexpr int kLineNumberWidth = 80;
constexpr int kMarkerMarginWidth = 10;
constexpr int kSpinnerSize = 16;
constexpr int kIconSize = 24;
constexpr int kErrorMarker = 0;

enum Margin
{
    LineNumbers = 0,
    Markers = 1,
    Folding = 2,
};

QString colorName(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

QFont codeFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(11);
    return font;
}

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

void CodeEditor::writeUnsavedText()
{
    writeBeforeClosing(true);
}

void CodeEditor::writeBeforeClosing(bool announceFailure)
{
    // A save still being written may hold older text than the view: the text is written again
    // after it, so the file ends with what the view shows.
    if (!m_loaded || !m_loadError.isEmpty() || m_writesNoMore || (!hasUnsavedChanges() && !m_saving)) {
        return;
    }
    try {
        writeEditorFileNow(m_file, utf8WithMark(m_textController->text(), m_form));
        m_textController->setModified(false);
        m_writesNoMore = true;
        Console::log(QStringLiteral("Saved before closing: %1").arg(m_file));
    } catch (const std::exception &error) {
        const QString message = QStringLiteral("Error saving file: %1").arg(errorText(error));
        Console::log(message);
        if (announceFailure) {
            showMessage(message, true, kSaveMessageMs);
        }
    }
}

QWidget *CodeEditor::buildEditorPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("CodeEditorPage"));
    page->setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader(page));

    m_textController = new QsciScintilla(page);
    m_textController->setObjectName(QStringLiteral("CodeEditorText"));
    setUpTextController();
    auto *body = new QVBoxLayout;
    body->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    body->addWidget(m_textController);
    layout->addLayout(body, 1);
    return page;
}

QWidget *CodeEditor::buildHeader(QWidget *page)
{
    m_header = new QWidget(page);
    m_header->setObjectName(QStringLiteral("CodeEditorHeader"));
    m_header->setAttribute(Qt::WA_StyledBackground, true);
    m_header->setFixedHeight(kHeaderHeight);

    m_title = new QLabel(QStringLiteral("Editing: %1").arg(Paths::lastSegment(m_file)), m_header);
    m_title->setObjectName(QStringLiteral("CodeEditorTitle"));

    m_languageChooser = new QComboBox(m_header);
    m_languageChooser->setObjectName(QStringLiteral("CodeEditorLanguage"));
    m_languageChooser->addItems(languageList());
    m_languageChooser->setCursor(Qt::PointingHandCursor);
    connect(m_languageChooser, &QComboBox::currentTextChanged, this, &CodeEditor::_onLanguageChanged);

    m_formatButton = new QToolButton(m_header);
    m_formatButton->setObjectName(QStringLiteral("CodeEditorFormat"));
    m_formatButton->setCursor(Qt::PointingHandCursor);
    m_formatButton->setAutoRaise(true);
    connect(m_formatButton, &QToolButton::clicked, this, &CodeEditor::_formatCode);
    m_spinnerTimer = new QTimer(this);
    m_spinnerTimer->setInterval(50);
    connect(m_spinnerTimer, &QTimer::timeout, this, &CodeEditor::drawSpinnerFrame);

    m_saveButton = new QToolButton(m_header);
    m_saveButton->setObjectName(QStringLiteral("CodeEditorSave"));
    m_saveButton->setToolTip(QStringLiteral("Save File"));
    m_saveButton->setCursor(Qt::PointingHandCursor);
    m_saveButton->setAutoRaise(true);
    connect(m_saveButton, &QToolButton::clicked, this, &CodeEditor::_saveFile);

    m_unsavedMarker = new QLabel(QStringLiteral("Unsaved Changes"), m_header);
    m_unsavedMarker->setObjectName(QStringLiteral("CodeEditorUnsaved"));
    m_unsavedMarker->hide();

    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(kPadding, 0, 8, 0);
    row->setSpacing(0);
    row->addWidget(m_title, 1);
    row->addWidget(m_unsavedMarker);
    row->addSpacing(12);
    row->addWidget(m_languageChooser);
    row->addSpacing(8);
    row->addWidget(m_formatButton);
    row->addWidget(m_saveButton);
    return m_header;
}

QWidget *CodeEditor::buildErrorPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("CodeEditorErrorPage"));
    page->setAttribute(Qt::WA_StyledBackground, true);
    auto *header = new QWidget(page);
    header->setObjectName(QStringLiteral("CodeEditorErrorHeader"));
    header->setAttribute(Qt::WA_StyledBackground, true);
    header->setFixedHeight(kHeaderHeight);
    auto *title = new QLabel(QStringLiteral("File Error"), header);
    title->setObjectName(QStringLiteral("CodeEditorTitle"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(kPadding, 0, kPadding, 0);
    headerRow->addWidget(title);

    m_errorMessage = new QLabel(m_loadError, page);
    m_errorMessage->setObjectName(QStringLiteral("CodeEditorErrorMessage"));
    m_errorMessage->setAlignment(Qt::AlignCenter);
    m_errorMessage->setWordWrap(true);
    m_errorMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_errorMessage, 1);
    return page;
}

void CodeEditor::setUpTextController()
{
    QsciScintilla *view = m_textController;
    view->setUtf8(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setMarginType(LineNumbers, QsciScintilla::NumberMargin);
    view->setMarginLineNumbers(LineNumbers, true);
    view->setMarginWidth(LineNumbers, kLineNumberWidth);
    view->setMarginType(Markers, QsciScintilla::SymbolMargin);
    view->setMarginWidth(Markers, kMarkerMarginWidth);
    view->markerDefine(QsciScintilla::Circle, kErrorMarker);
    view->setMarkerBackgroundColor(QColor::fromRgba(SnackBar::errorColor), kErrorMarker);
    view->setMarginMarkerMask(Markers, 1 << kErrorMarker);
    view->setFolding(QsciScintilla::BoxedTreeFoldStyle, Folding);
    view->setAutoIndent(true);
    view->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    view->setCaretLineVisible(true);
    view->setTabWidth(4);
    // The horizontal scroll bar follows the longest line seen instead of a fixed 2000 pixels.
    view->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
    view->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, true);
    applyViewColours();
}

void CodeEditor::applyViewColours()
{
    // The view's own colours: plain text, margins, caret and selection. A new lexer brings its
    // styles, so these are given again after each change of grammar.
    QsciScintilla *view = m_textController;
    const QColor background = QColor::fromRgba(Monokai::background);
    const QColor text = QColor::fromRgba(Monokai::text);
    if (!m_lexer) {
        view->setFont(codeFont());
        view->setPaper(background);
        view->setColor(text);
    }
    view->setMarginsFont(codeFont());
    view->setMarginsBackgroundColor(background);
    view->setMarginsForegroundColor(QColor::fromRgba(0xFF90908A));
    view->setFoldMarginColors(background, background);
    // The folding handles are markers 25 to 31.
    for (int marker = 25; marker <= 31; ++marker) {
        view->setMarkerForegroundColor(background, marker);
        view->setMarkerBackgroundColor(QColor::fromRgba(0xFF90908A), marker);
    }
    view->setCaretForegroundColor(QColor::fromRgba(0xFFF8F8F0));
    view->setCaretLineBackgroundColor(QColor::fromRgba(0xFF3E3D32));
    view->setSelectionBackgroundColor(QColor::fromRgba(0xFF49483E));
    view->setSelectionForegroundColor(text);
    view->setMatchedBraceBackgroundColor(QColor::fromRgba(0xFF49483E));
    view->setMatchedBraceForegroundColor(QColor::fromRgba(0xFFA6E22E));
    view->setIndentationGuidesBackgroundColor(background);
}

void CodeEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applyingTheme) {
        applyTheme();
    }
}

void CodeEditor::applyTheme()
{
    // Installing the style sheet repolishes, which may send another palette change.
    const QScopedValueRollback guard(m_applyingTheme, true);
    const CustomColors colors = customColors();
    // The palette carries the theme's on-surface text and its primary colour (as the highlight).
    const QColor text = palette().color(QPalette::WindowText);
    const QColor onSurface = text;
    const QColor primary = palette().color(QPalette::Highlight);
    setStyleSheet(QStringLiteral(
        "#CodeEditor, #CodeEditorPage, #CodeEditorHeader, #CodeEditorErrorPage, #CodeEditorErrorHeader"
        " { background: %1; }"
        "#CodeEditorTitle { color: %2; font-size: 18px; font-weight: 500; }"
        "#CodeEditorUnsaved { color: %2; font-size: 14px; font-style: italic; }"
        "#CodeEditorErrorMessage { color: %2; font-size: 14px; }"
        "#CodeEditorFormat, #CodeEditorSave { border: none; border-radius: 18px; padding: 6px; }"
        "#CodeEditorFormat:hover, #CodeEditorSave:hover { background: %3; }"
        "#CodeEditorLanguage { background: transparent; color: %4; font-size: 14px; border: none;"
        " border-bottom: 2px solid %5; padding: 4px 6px; min-width: 110px; }"
        "#CodeEditorLanguage QAbstractItemView { background: %1; color: %4; font-size: 14px;"
        " selection-background-color: %3; border: none; outline: none; }"
        "#CodeEditorText QScrollBar { background: #23241F; border: none; margin: 0; }"
        "#CodeEditorText QScrollBar:vertical { width: 10px; }"
        "#CodeEditorText QScrollBar:horizontal { height: 10px; }"
        "#CodeEditorText QScrollBar::handle { background: #49483E; border-radius: 4px; margin: 2px; }"
        "#CodeEditorText QScrollBar::handle:vertical { min-height: 32px; }"
        "#CodeEditorText QScrollBar::handle:horizontal { min-width: 32px; }"
        "#CodeEditorText QScrollBar::add-line, #CodeEditorText QScrollBar::sub-line { width: 0; height: 0; }"
        "#CodeEditorText QScrollBar::add-page, #CodeEditorText QScrollBar::sub-page { background: none; }")
                      .arg(colorName(colors.containerColor), colorName(text), colorName(colors.buttonBackgroundColor),
                          colorName(onSurface), colorName(primary)));
    const QColor iconColor = colors.iconColor.isValid() ? colors.iconColor : text;
    m_saveButton->setIcon(glyphIcon(QStringLiteral("save"), iconColor, kIconSize));
    m_saveButton->setIconSize(QSize(kIconSize, kIconSize));
    updateFormatButton();
}

void CodeEditor::updateFormatButton()
{
    if (m_formatting) {
        m_formatButton->setToolTip(QStringLiteral("Cancel Formatting"));
        m_spinnerAngle = 0;
        drawSpinnerFrame();
        m_spinnerTimer->start();
        return;
    }
    m_spinnerTimer->stop();
    const CustomColors colors = customColors();
    const QColor iconColor = colors.iconColor.isValid() ? colors.iconColor : palette().color(QPalette::WindowText);
    m_formatButton->setToolTip(QStringLiteral("Format Code"));
    m_formatButton->setIcon(glyphIcon(QStringLiteral("format_align_left"), iconColor, kIconSize));
    m_formatButton->setIconSize(QSize(kIconSize, kIconSize));
}

void CodeEditor::drawSpinnerFrame()
{
    // A 16-pixel arc with a 2-pixel stroke, turned a step every frame, in a 24-pixel icon so the
    // header does not move when the spinner replaces the icon.
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(QSize(kIconSize, kIconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const CustomColors colors = customColors();
    QPen pen(colors.iconColor.isValid() ? colors.iconColor : palette().color(QPalette::WindowText), 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = (kIconSize - kSpinnerSize) / 2.0 + 1;
    const QRectF arc(inset, inset, kSpinnerSize - 2, kSpinnerSize - 2);
    painter.drawArc(arc, -m_spinnerAngle * 16, 270 * 16);
    painter.end();
    m_spinnerAngle = (m_spinnerAngle + 30) % 360;
    m_formatButton->setIcon(QIcon(pixmap));
    m_formatButton->setIconSize(QSize(kIconSize, kIconSize));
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

void CodeEditor::setGrammar(std::optional<CodeGrammar> grammar)
{
    QsciLexer *previous = m_lexer;
    m_lexer = grammar ? createLexer(*grammar, this) : nullptr;
    if (m_lexer) {
        applyMonokai(m_lexer, codeFont());
    }
    m_textController->setLexer(m_lexer);
    delete previous;
    applyViewColours();
    if (!m_lexer) {
        // Without a lexer nothing restyles the text: the style numbers the last lexer left on it
        // would name styles that no longer exist, drawn in the default font on white. Plain
        // text is all the one style the view's own colours were given to.
        m_textController->SendScintilla(QsciScintilla::SCI_CLEARDOCUMENTSTYLE);
    }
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
