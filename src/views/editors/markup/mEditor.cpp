#include "views/editors/markup/mEditor.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/ThemeService.h"
#include "theme/AppTheme.h"
#include "views/editors/markup/MEditableText.h"
#include "views/editors/markup/MTextEditingController.h"
#include "views/editors/markup/MarkupSaveQueue.h"
#include "widgets/common/IconGlyph.h"
#include "widgets/common/SnackBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStringDecoder>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kMessageDurationMs = 4000;
constexpr int kHeaderHeight = 56;
constexpr int kBodyPadding = 8;
constexpr int kIconSize = 22;
constexpr int kActionWidth = 40;

QString colorName(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

bool isToggleKey(QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    return key->key() == Qt::Key_E && (key->modifiers() & Qt::ControlModifier);
}
} // namespace

mEditor::mEditor(const QString &file, QWidget *parent)
    : QWidget(parent)
    , m_file(file)
    , m_saves(std::make_unique<MarkupSaveQueue>(file))
{
    setObjectName(QStringLiteral("mEditor"));
    setAttribute(Qt::WA_StyledBackground, true);
    m_textController = new MTextEditingController(this);
    // The window applies a new theme's palette first (it connected first); this widget's own style
    // sheet keeps the palette from reaching it, so it follows the theme itself.
    connect(&ThemeService::instance(), &ThemeService::currentThemeChanged, this, &mEditor::applyTheme);
    loadFile();
    if (m_loadError.isEmpty()) {
        buildEditorPage();
    } else {
        buildErrorPage();
    }
    applyTheme();
}

mEditor::~mEditor()
{
    // No save from the focus leaving a field that is being taken apart; the close saves instead.
    if (m_editableText) {
        disconnect(m_editableText, nullptr, this, nullptr);
    }
    writeUnsavedText();
    // The field goes before the controller it draws.
    delete m_editableText;
    m_editableText = nullptr;
}

void mEditor::followFileTo(const QString &file)
{
    m_file = file;
    m_saves->setFile(file);
    if (auto *title = findChild<QLabel *>(QStringLiteral("mEditorTitle"))) {
        title->setText(Paths::lastSegment(file));
    }
}

void mEditor::forgetUnsavedText()
{
    m_saves->dropWaiting();
    m_lastSavedText = m_textController->text();
    m_writesNoMore = true;
}

bool mEditor::writeUnsavedText()
{
    if (!isWritable() || m_writesNoMore) {
        return true;
    }
    // A save still being written may hold older text than the field: the text is written again
    // after it, so the file ends with what the field shows.
    const QString text = m_textController->text();
    if (text == m_lastSavedText && !m_saves->isSaving()) {
        return true;
    }
    if (!m_saves->saveOnClose(diskText(text))) {
        return false; // reported; the text stays unsaved and the next close tries again
    }
    // Written: closing after this writes nothing more.
    m_lastSavedText = text;
    m_writesNoMore = true;
    return true;
}

bool mEditor::isSaving() const
{
    return m_saves->isSaving();
}

void mEditor::loadFile()
{
    QByteArray bytes;
    try {
        bytes = readWholeFile(m_file);
    } catch (const std::exception &error) {
        m_loadError = QStringLiteral("Error loading file: %1").arg(errorText(error));
        return;
    }
    // The decoder drops a leading byte-order mark, which would keep a first-line heading from
    // being recognised; saving puts it back.
    m_byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Saving would write U+FFFD over the bytes that could not be read: the file is shown,
        // but never written from here.
        m_decodingNotice = QStringLiteral("Read-only: this file is not UTF-8 text. Bytes that could not be "
                                          "read show as %1, and the file is never saved from here.")
                               .arg(QChar(QChar::ReplacementCharacter));
    }
    // The text area knows only line feeds; a file written with CRLF gets them back when saved.
    if (text.contains(QStringLiteral("\r\n"))) {
        m_lineEnd = QStringLiteral("\r\n");
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    m_textController->setText(text);
    m_lastSavedText = text;
}

QString mEditor::diskText(const QString &text) const
{
    QString converted = text;
    if (m_lineEnd != QStringLiteral("\n")) {
        converted.replace(u'\n', m_lineEnd);
    }
    if (m_byteOrderMark) {
        converted.prepend(QChar(QChar::ByteOrderMark));
    }
    return converted;
}

QWidget *mEditor::buildHeader(const QString &title, bool withActions)
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("mEditorHeader"));
    header->setAttribute(Qt::WA_StyledBackground, true);
    header->setFixedHeight(kHeaderHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(0);
    auto *titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("mEditorTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    // As wide as the actions on the right, so the title sits in the middle of the header.
    row->addSpacing(withActions ? 2 * kActionWidth : 0);
    row->addWidget(titleLabel, 1);
    if (withActions) {
        m_modeToggle = new QToolButton(header);
        m_modeToggle->setObjectName(QStringLiteral("mEditorModeToggle"));
        m_saveButton = new QToolButton(header);
        m_saveButton->setObjectName(QStringLiteral("mEditorSave"));
        m_saveButton->setToolTip(QStringLiteral("Save File"));
        for (QToolButton *button : { m_modeToggle, m_saveButton }) {
            button->setAutoRaise(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setFixedSize(kActionWidth, kActionWidth);
            button->setFocusPolicy(Qt::NoFocus);
            row->addWidget(button);
        }
        connect(m_modeToggle, &QToolButton::clicked, this, &mEditor::_togglePreviewMode);
        connect(m_saveButton, &QToolButton::clicked, this, &mEditor::_saveFile);
    }
    return header;
}

void mEditor::buildEditorPage()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader(Paths::lastSegment(m_file), true));

    if (!m_decodingNotice.isEmpty()) {
        m_notice = new QLabel(m_decodingNotice, this);
        m_notice->setObjectName(QStringLiteral("mEditorNotice"));
        m_notice->setWordWrap(true);
        layout->addWidget(m_notice);
    }

    // The key handler around the text: it holds the focus when the editor opens and sees Ctrl+E
    // wherever the focus is inside the editor.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("mEditorBody"));
    m_body->setFocusPolicy(Qt::StrongFocus);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(kBodyPadding, kBodyPadding, kBodyPadding, kBodyPadding);
    m_editableText = new MEditableText(m_textController, m_body);
    m_editableText->setObjectName(QStringLiteral("mEditorText"));
    bodyLayout->addWidget(m_editableText);
    layout->addWidget(m_body, 1);

    m_body->installEventFilter(this);
    m_editableText->installEventFilter(this);
    connect(m_editableText, &MEditableText::focusChanged, this, &mEditor::_onFocusChange);
    if (!isWritable()) {
        m_editableText->setEditingLocked(true);
        m_saveButton->setEnabled(false);
    }
    redraw();
}

void mEditor::buildErrorPage()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader(QStringLiteral("File Error"), false));
    auto *message = new QLabel(m_loadError, this);
    message->setObjectName(QStringLiteral("mEditorError"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    layout->addWidget(message, 1);
}

void mEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_focusedOnce && m_body) {
        m_focusedOnce = true;
        m_body->setFocus(Qt::OtherFocusReason);
    }
}

bool mEditor::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_body || watched == m_editableText) && isToggleKey(event)) {
        // Claimed before any shortcut of the window, then handled as the key press.
        event->accept();
        // A held key repeats its presses; only the first one toggles, so holding Ctrl+E does not
        // flip the mode back and forth.
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
            _togglePreviewMode();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void mEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applyingTheme) {
        applyTheme();
    }
}

void mEditor::applyTheme()
{
    const QScopedValueRollback guard(m_applyingTheme, true);
    const CustomColors colors = customColors();
    const QPalette application = QApplication::palette(this);
    const QColor text = application.color(QPalette::WindowText);
    const QColor primary = application.color(QPalette::Highlight);
    setStyleSheet(QStringLiteral("#mEditor, #mEditorHeader, #mEditorBody { background: %1; }"
                                 "#mEditorTitle { color: %2; font-size: 18px; font-weight: 500; }"
                                 "#mEditorError { color: %2; font-size: 14px; }"
                                 "#mEditorNotice { color: %2; background: %4; padding: 8px 16px; font-size: 13px; }"
                                 "#mEditorModeToggle, #mEditorSave { border: none; border-radius: 20px; }"
                                 "#mEditorModeToggle:hover, #mEditorSave:hover { background: %3; }"
                                 "#mEditorText { background: transparent; }")
                      .arg(colorName(colors.containerColor), colorName(text), colorName(colors.buttonBackgroundColor),
                          colorName(colors.containerColor2)));
    if (!m_editableText) {
        return;
    }
    QFont font = m_editableText->font();
    font.setPixelSize(MEditableText::kFontPixelSize);
    font.setWeight(QFont::Normal);
    m_editableText->setTextStyle(font, text);
    m_editableText->setCursorColor(primary);
    QColor selection = primary;
    selection.setAlphaF(0.4f);
    m_editableText->setSelectionColor(selection);
    redraw();
}

void mEditor::redraw()
{
    if (!m_editableText) {
        return;
    }
    m_textController->setPreview(m_preview);
    m_editableText->setReadOnlyState(m_preview);
    const CustomColors colors = customColors();
    const QColor iconColor
        = colors.iconColor.isValid() ? colors.iconColor : QApplication::palette(this).color(QPalette::WindowText);
    m_modeToggle->setIcon(
        glyphIcon(m_preview ? QStringLiteral("edit") : QStringLiteral("visibility"), iconColor, kIconSize));
    m_modeToggle->setToolTip(
        m_preview ? QStringLiteral("Switch to Edit(Ctrl+E)") : QStringLiteral("Switch to Preview(Ctrl+E)"));
    m_saveButton->setIcon(glyphIcon(QStringLiteral("save"), iconColor, kIconSize));
    for (QToolButton *button : { m_modeToggle, m_saveButton }) {
        button->setIconSize(QSize(kIconSize, kIconSize));
    }
}

void mEditor::_togglePreviewMode()
{
    if (!m_editableText) {
        return;
    }
    m_preview = !m_preview;
    redraw();
}

void mEditor::_onFocusChange(bool hasFocus)
{
    if (!hasFocus && m_textController->text() != m_lastSavedText) {
        _saveFile();
    }
}

bool mEditor::isWritable() const
{
    return m_loadError.isEmpty() && m_decodingNotice.isEmpty();
}

void mEditor::_saveFile()
{
    if (!isWritable()) {
        return;
    }
    const QString text = m_textController->text();
    m_saves->save(diskText(text), this, [this, text](const QString &failure) { onSaveFinished(text, failure); });
}

void mEditor::onSaveFinished(const QString &text, const QString &failure)
{
    if (failure.isNull()) {
        // A failed save leaves the last saved text alone, so the next loss of focus tries again.
        m_lastSavedText = text;
    }
    const QString message
        = failure.isNull() ? QStringLiteral("File saved!") : QStringLiteral("Error saving file: %1").arg(failure);
    showMessage(message, !failure.isNull());
    Q_EMIT saveFinished(failure.isNull(), message);
}

void mEditor::showMessage(const QString &message, bool isError)
{
    // The editor's own bar in the window, since its messages stay 4 s instead of the usual 5 s;
    // it outlives the editor so that "File saved!" stays readable after switching files.
    QWidget *host = window();
    if (!m_snackBar || m_snackBar->parentWidget() != host) {
        m_snackBar = host->findChild<SnackBar *>(QStringLiteral("mEditorSnackBar"), Qt::FindDirectChildrenOnly);
    }
    if (!m_snackBar) {
        m_snackBar = new SnackBar(host);
        m_snackBar->setObjectName(QStringLiteral("mEditorSnackBar"));
        m_snackBar->setDuration(kMessageDurationMs);
    }
    m_snackBar->setTextColor(QApplication::palette(this).color(QPalette::WindowText));
    m_snackBar->showMessage(message, isError);
}

} // namespace quillbay
