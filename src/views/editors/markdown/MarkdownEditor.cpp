#include "views/editors/markdown/MarkdownEditor.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"
#include "services/FileManager.h"
#include "views/editors/markdown/MarkdownFormatting.h"
#include "views/editors/markdown/MarkdownPreview.h"

#include <QCoroFuture>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace quillbay {

namespace {
constexpr int kPadding = 16;
constexpr int kHeaderHeight = 56;
const QString kSavedMessage = QStringLiteral("File saved successfully");

QFont fieldFont()
{
    // "monospace" is the desktop's alias for its fixed-width family; the system's fixed font
    // stands in where the alias is unknown.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont font(QStringLiteral("monospace"));
    font.setFamilies({ QStringLiteral("monospace"), fixed.family() });
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(16);
    return font;
}

/** Runs on the thread pool: the failure's text, or a null string when the file was written. */
QString writeOrFailure(const QString &file, const QByteArray &content)
{
    try {
        writeFileAtomically(file, content);
    } catch (const std::exception &error) {
        return errorText(error);
    }
    return QString();
}

QCoro::Task<QString> awaitWrite(QFuture<QString> write)
{
    co_return co_await write;
}
} // namespace

MarkdownEditor::MarkdownEditor(const QString &file, QWidget *parent)
    : QWidget(parent)
    , m_file(file)
{
    setObjectName(QStringLiteral("MarkdownEditor"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_controller = new QPlainTextEdit(this);
    m_controller->setObjectName(QStringLiteral("MarkdownEditorText"));
    if (_loadMarkdownFile(m_file)) {
        buildEditor();
    } else {
        delete m_controller;
        m_controller = nullptr;
        buildErrorPage();
    }
    applyTheme();
    refresh();
}

MarkdownEditor::~MarkdownEditor()
{
    // The children are still alive here; the base class destroys them afterwards. The window may
    // be half torn down, so a failure goes to the console only.
    saveBeforeClosing(false);
}

QString MarkdownEditor::text() const
{
    if (!m_controller) {
        return QString();
    }
    // The raw text keeps no-break spaces, which the plain-text form turns into spaces.
    QString raw = m_controller->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

bool MarkdownEditor::_loadMarkdownFile(const QString &file)
{
    MarkdownFileText content;
    try {
        content = decodeMarkdownFile(readWholeFile(file));
    } catch (const std::exception &error) {
        m_loadError = QStringLiteral("Error loading file: %1").arg(errorText(error));
        return false;
    }
    {
        const QScopedValueRollback loading(m_loading, true);
        m_controller->setPlainText(content.text);
    }
    m_hadInvalidBytes = content.hadInvalidBytes;
    m_usesCrLf = content.usesCrLf;
    m_savedText = text();
    m_unsavedChanges = false;
    m_cursorPlaced = false;
    return true;
}

void MarkdownEditor::buildEditor()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    m_header = buildHeader(QStringLiteral("Editing: %1").arg(Paths::lastSegment(m_file)), true);
    layout->addWidget(m_header);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("MarkdownEditorNotice"));
    m_notice->setWordWrap(true);
    m_notice->setText(QStringLiteral("Read-only: this file is not UTF-8 text. Bytes that could not be read show "
                                     "as %1, and the file is never saved from here.")
                          .arg(QChar(QChar::ReplacementCharacter)));
    m_notice->setVisible(m_hadInvalidBytes);
    layout->addWidget(m_notice);

    m_toolbar = static_cast<QScrollArea *>(_buildFormatToolbar());
    layout->addWidget(m_toolbar);
    // Saving would write U+FFFD over the bytes that could not be read (an image opened as this
    // kind, a file in another encoding): the text is shown, but nothing can change or write it.
    if (m_hadInvalidBytes) {
        m_controller->setReadOnly(true);
        m_toolbar->setEnabled(false);
        m_saveButton->setEnabled(false);
    }

    m_divider = new QWidget(this);
    m_divider->setObjectName(QStringLiteral("MarkdownEditorDivider"));
    m_divider->setAttribute(Qt::WA_StyledBackground, true);
    m_divider->setFixedHeight(1);
    layout->addWidget(m_divider);

    m_controller->setPlaceholderText(QStringLiteral("..."));
    m_controller->setFont(fieldFont());
    m_controller->setFrameShape(QFrame::NoFrame);
    m_controller->document()->setDocumentMargin(kPadding);
    m_controller->installEventFilter(this);
    m_controller->viewport()->installEventFilter(this);
    layout->addWidget(m_controller, 1);
    connect(m_controller, &QPlainTextEdit::textChanged, this, &MarkdownEditor::onControllerChanged);
    connect(m_controller, &QPlainTextEdit::cursorPositionChanged, this, &MarkdownEditor::onControllerChanged);
    connect(m_controller, &QPlainTextEdit::selectionChanged, this, &MarkdownEditor::onControllerChanged);

    m_preview = new MarkdownPreview(this);
    layout->addWidget(m_preview, 1);

    m_statusLine = buildStatusLine();
    layout->addWidget(m_statusLine);
}

void MarkdownEditor::buildErrorPage()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    m_header = buildHeader(QStringLiteral("File Error"), false);
    layout->addWidget(m_header);
    auto *message = new QLabel(m_loadError, this);
    message->setObjectName(QStringLiteral("MarkdownEditorError"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message, 1);
}

QWidget *MarkdownEditor::buildHeader(const QString &title, bool withActions)
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("MarkdownEditorHeader"));
    header->setAttribute(Qt::WA_StyledBackground, true);
    header->setFixedHeight(kHeaderHeight);
    m_title = new QLabel(title, header);
    m_title->setObjectName(QStringLiteral("MarkdownEditorTitle"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(kPadding, 0, 8, 0);
    row->setSpacing(4);
    row->addWidget(m_title, 1);
    if (!withActions) {
        return header;
    }
    const auto makeAction = [header, row](const QString &name) {
        auto *button = new QToolButton(header);
        button->setObjectName(name);
        button->setProperty("headerAction", true);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        button->setIconSize(QSize(24, 24));
        row->addWidget(button);
        return button;
    };
    m_modeToggle = makeAction(QStringLiteral("MarkdownEditorModeToggle"));
    connect(m_modeToggle, &QToolButton::clicked, this, &MarkdownEditor::_toggleEditMode);
    m_saveButton = makeAction(QStringLiteral("MarkdownEditorSave"));
    m_saveButton->setToolTip(QStringLiteral("Save"));
    connect(m_saveButton, &QToolButton::clicked, this, &MarkdownEditor::_saveMarkdownFile);
    return header;
}

void MarkdownEditor::followFileTo(const QString &file)
{
    m_file = file;
    const QString name = Paths::lastSegment(file);
    m_title->setText(QStringLiteral("Editing: %1").arg(name));
    if (auto *fileName = findChild<QLabel *>(QStringLiteral("MarkdownEditorFileName"))) {
        fileName->setText(QStringLiteral("File: %1").arg(name));
    }
}

void MarkdownEditor::forgetUnsavedText()
{
    m_savedText = text();
    m_writesNoMore = true;
}

bool MarkdownEditor::writeUnsavedText()
{
    return saveBeforeClosing(true);
}

QWidget *MarkdownEditor::buildStatusLine()
{
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("MarkdownEditorStatus"));
    line->setAttribute(Qt::WA_StyledBackground, true);
    auto *fileName = new QLabel(QStringLiteral("File: %1").arg(Paths::lastSegment(m_file)), line);
    fileName->setObjectName(QStringLiteral("MarkdownEditorFileName"));
    m_unsavedLabel = new QLabel(QStringLiteral("Unsaved Changes"), line);
    m_unsavedLabel->setObjectName(QStringLiteral("MarkdownEditorUnsaved"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(kPadding, 8, kPadding, 8);
    row->addWidget(fileName, 1);
    row->addWidget(m_unsavedLabel);
    return line;
}

void MarkdownEditor::refresh()
{
    if (!m_controller) {
        return;
    }
    updateModeToggle();
    m_toolbar->setVisible(m_editMode);
    m_controller->setVisible(m_editMode);
    m_preview->setVisible(!m_editMode);
    m_unsavedLabel->setVisible(m_unsavedChanges);
}

void MarkdownEditor::onControllerChanged()
{
    if (m_loading || m_unsavedChanges) {
        return;
    }
    m_unsavedChanges = true;
    refresh();
}

bool MarkdownEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The user's first click, key or deliberate focus on the field puts its cursor there: a change
    // of the field's value even before anything is typed. Focus that merely lands on the field
    // (the window activated, a neighbour hidden) places nothing.
    if (!m_cursorPlaced && m_controller && placesCursor(watched, event)) {
        m_cursorPlaced = true;
        onControllerChanged();
    }
    return QWidget::eventFilter(watched, event);
}

bool MarkdownEditor::placesCursor(QObject *watched, QEvent *event) const
{
    if (watched == m_controller->viewport()) {
        return event->type() == QEvent::MouseButtonPress;
    }
    if (watched != m_controller) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        return true;
    }
    if (event->type() != QEvent::FocusIn) {
        return false;
    }
    switch (static_cast<QFocusEvent *>(event)->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

void MarkdownEditor::_toggleEditMode()
{
    if (!m_controller) {
        return;
    }
    m_editMode = !m_editMode;
    if (!m_editMode) {
        m_preview->showMarkdown(text(), m_file);
    }
    refresh();
}

void MarkdownEditor::_insertMarkdown(const QString &prefix, const QString &suffix)
{
    if (!m_controller || !m_cursorPlaced || m_controller->isReadOnly()) {
        return;
    }
    const QTextCursor current = m_controller->textCursor();
    const MarkdownInsertion plan = planMarkdownInsertion(text(), current.anchor(), current.position(), prefix, suffix);
    QTextCursor edit(m_controller->document());
    // One edit, so one undo step takes the whole insertion back.
    edit.beginEditBlock();
    edit.setPosition(plan.start);
    edit.setPosition(plan.end, QTextCursor::KeepAnchor);
    edit.insertText(plan.replacement);
    edit.endEditBlock();
    edit.setPosition(plan.cursor);
    m_controller->setTextCursor(edit);
}

void MarkdownEditor::_saveMarkdownFile()
{
    if (!m_controller || m_saving || m_hadInvalidBytes) {
        return;
    }
    // One save at a time, so two quick presses cannot finish in the wrong order.
    m_saving = true;
    m_saveButton->setEnabled(false);
    launch(this, saveInBackground(text()));
}

QCoro::Task<void> MarkdownEditor::saveInBackground(QString text)
{
    // Written here, not through the file manager: a save of this editor is not announced as a
    // change of the workspace and is not mirrored anywhere.
    const QString file = m_file;
    const QByteArray content = textForSaving(text, m_usesCrLf).toUtf8();
    const auto work = [file, content] { return writeOrFailure(file, content); };
    m_write = QtConcurrent::run(work);
    // Ends the coroutine (Cancelled) when the editor goes during the write.
    const QString failure = co_await whileAlive(this, awaitWrite(m_write));
    m_saving = false;
    m_saveButton->setEnabled(true);
    if (!failure.isNull()) {
        const QString message = QStringLiteral("Error saving file: %1").arg(failure);
        _showError(message);
        Q_EMIT saveFinished(false, message);
        co_return;
    }
    m_savedText = text;
    // What was typed while the file was being written is still unsaved.
    if (this->text() == text) {
        m_unsavedChanges = false;
    }
    refresh();
    _showSuccess();
    Q_EMIT saveFinished(true, kSavedMessage);
}

void MarkdownEditor::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden by its owner, not with its window: the content panel hides an editor it replaces.
    if (isHidden()) {
        saveBeforeClosing(true);
    }
}

bool MarkdownEditor::saveBeforeClosing(bool announceFailure)
{
    if (!m_controller || m_hadInvalidBytes) {
        return true;
    }
    const QString current = text();
    // A save still being written may hold older text than the field: the text is written again
    // after it, so the file ends with what the field shows.
    if (m_writesNoMore || (current == m_savedText && !m_saving)) {
        return true;
    }
    // Written here and now rather than in the background: the editor that replaces this one
    // reads the file as soon as it is made, and must find the text written. A save still being
    // written holds older text and must not land after this one.
    m_write.waitForFinished();
    try {
        writeFileAtomically(m_file, textForSaving(current, m_usesCrLf).toUtf8());
        m_savedText = current;
        m_unsavedChanges = false;
        // Closing writes once: a save whose end is still to be reported must not make the
        // destructor write again.
        m_writesNoMore = true;
        Console::log(QStringLiteral("Saved before closing: %1").arg(m_file));
        return true;
    } catch (const std::exception &error) {
        // The text stays unsaved, and the next close or save tries again.
        const QString message = QStringLiteral("Error saving file: %1").arg(errorText(error));
        Console::log(message);
        if (announceFailure) {
            _showError(message);
        }
        return false;
    }
}

void MarkdownEditor::_showSuccess()
{
    FileManager::showSnackBar(kSavedMessage, false);
}

void MarkdownEditor::_showError(const QString &message)
{
    FileManager::showSnackBar(message, true);
}

} // namespace quillbay
