#include "views/editors/text/TxtEditor.h"

#include "platform/Background.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"
#include "theme/AppTheme.h"
#include "views/editors/EditorFileWrite.h"
#include "widgets/common/IconGlyph.h"
#include "widgets/common/SnackBar.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStringDecoder>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kMessageDurationMs = 4000;
constexpr int kPadding = 16;
constexpr int kHeaderHeight = 56;

QString colorName(const QColor &color)
{
    return color.name(QColor::HexArgb);
}
} // namespace

TxtEditor::TxtEditor(QString file, QWidget *parent)
    : QWidget(parent)
    , m_file(std::move(file))
{
    setObjectName(QStringLiteral("TxtEditor"));
    setAttribute(Qt::WA_StyledBackground, true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    layout->addWidget(m_header);

    m_textController = new QPlainTextEdit(this);
    m_textController->setObjectName(QStringLiteral("TxtEditorText"));
    m_textController->setPlaceholderText(QStringLiteral("..."));
    m_textController->setFrameShape(QFrame::NoFrame);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    body->addWidget(m_textController);
    layout->addLayout(body, 1);

    applyTheme();
    loadFile();
    m_textController->document()->setModified(false);
    connect(m_textController->document(), &QTextDocument::modificationChanged, m_unsavedMarker, &QLabel::setVisible);
}

TxtEditor::~TxtEditor()
{
    // The window may be half taken apart: a failure goes to the console only.
    writeBeforeClosing(false);
}

bool TxtEditor::hasUnsavedChanges() const
{
    return m_textController->document()->isModified();
}

QString TxtEditor::text() const
{
    // The raw text keeps no-break spaces, which the plain-text form turns into spaces.
    QString raw = m_textController->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

void TxtEditor::followFileTo(const QString &file)
{
    m_file = file;
    m_title->setText(QStringLiteral("Editing: %1").arg(Paths::lastSegment(m_file)));
}

void TxtEditor::forgetUnsavedText()
{
    m_writesNoMore = true;
}

bool TxtEditor::writeUnsavedText()
{
    return writeBeforeClosing(true);
}

bool TxtEditor::writeBeforeClosing(bool announceFailure)
{
    // A save still being written may hold older text than the field: the text is written again
    // after it, so the file ends with what the field shows.
    if (!m_editable || m_writesNoMore || (!hasUnsavedChanges() && !m_saving)) {
        return true;
    }
    const QString failure = writeEditorFileOnClose(m_file, bytesInForm(text(), m_form));
    if (failure.isNull()) {
        m_textController->document()->setModified(false);
        m_writesNoMore = true;
        return true;
    }
    // Still modified: the text stays unsaved, and the next close or save tries again.
    if (announceFailure) {
        showMessage(failure, true);
    }
    return false;
}

void TxtEditor::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("TxtEditorHeader"));
    m_header->setAttribute(Qt::WA_StyledBackground, true);
    m_header->setFixedHeight(kHeaderHeight);

    m_title = new QLabel(QStringLiteral("Editing: %1").arg(Paths::lastSegment(m_file)), m_header);
    m_title->setObjectName(QStringLiteral("TxtEditorTitle"));
    m_title->setTextInteractionFlags(Qt::NoTextInteraction);

    m_saveButton = new QToolButton(m_header);
    m_saveButton->setObjectName(QStringLiteral("TxtEditorSave"));
    m_saveButton->setToolTip(QStringLiteral("Save File"));
    m_saveButton->setCursor(Qt::PointingHandCursor);
    m_saveButton->setAutoRaise(true);
    connect(m_saveButton, &QToolButton::clicked, this, &TxtEditor::_saveFile);

    m_unsavedMarker = new QLabel(QStringLiteral("Unsaved Changes"), m_header);
    m_unsavedMarker->setObjectName(QStringLiteral("TxtEditorUnsaved"));
    m_unsavedMarker->hide();

    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(kPadding, 0, 8, 0);
    row->addWidget(m_title, 1);
    row->addWidget(m_unsavedMarker);
    row->addSpacing(8);
    row->addWidget(m_saveButton);
}

void TxtEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new theme arrives as a new palette; the field keeps its text, only the colours follow.
    if (event->type() == QEvent::PaletteChange && !m_applyingTheme) {
        applyTheme();
    }
}

void TxtEditor::applyTheme()
{
    // Installing the style sheet repolishes, which may send another palette change.
    const QScopedValueRollback guard(m_applyingTheme, true);
    const CustomColors colors = customColors();
    const QColor text = palette().color(QPalette::WindowText);
    setStyleSheet(QStringLiteral("#TxtEditor, #TxtEditorHeader { background: %1; }"
                                 "#TxtEditorTitle { color: %2; font-size: 18px; font-weight: 500; }"
                                 "#TxtEditorUnsaved { color: %2; font-size: 14px; font-style: italic; }"
                                 "#TxtEditorSave { border: none; border-radius: 18px; padding: 6px; }"
                                 "#TxtEditorSave:hover { background: %3; }"
                                 "#TxtEditorText { background: transparent; color: %2; font-size: 14px; }")
                      .arg(colorName(colors.containerColor), colorName(text), colorName(colors.buttonBackgroundColor)));
    const QColor iconColor = colors.iconColor.isValid() ? colors.iconColor : text;
    m_saveButton->setIcon(glyphIcon(QStringLiteral("save"), iconColor, 24));
    m_saveButton->setIconSize(QSize(24, 24));
}

void TxtEditor::loadFile()
{
    // A file that is missing has nothing to lose: the field starts empty and a save creates it.
    if (!pathTaken(m_file)) {
        return;
    }
    QString reason;
    try {
        const QByteArray bytes = readWholeFile(m_file);
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(bytes);
        if (!decoder.hasError()) {
            // The field holds lines apart with line feeds and shows no mark; saving gives both back.
            m_form = textFileFormOf(bytes);
            if (text.startsWith(QChar(QChar::ByteOrderMark))) {
                text.remove(0, 1);
            }
            m_textController->setPlainText(withLineFeeds(text));
            return;
        }
        reason = QStringLiteral("The file is not UTF-8 text.");
    } catch (const std::exception &error) {
        reason = errorText(error);
    }
    m_editable = false;
    m_textController->setReadOnly(true);
    m_textController->setPlainText(QStringLiteral("Cannot edit %1: %2").arg(Paths::lastSegment(m_file), reason));
    m_saveButton->setEnabled(false);
}

void TxtEditor::_saveFile()
{
    if (!m_editable) {
        return;
    }
    // One save at a time, so two quick presses cannot finish in the wrong order.
    m_saveButton->setEnabled(false);
    m_saving = true;
    launch(this, saveInBackground(m_file, text()));
}

QCoro::Task<void> TxtEditor::saveInBackground(QString file, QString text)
{
    const QString failure = co_await writeEditorFile(this, file, bytesInForm(text, m_form));
    m_saving = false;
    m_saveButton->setEnabled(true);
    // What was typed while the file was being written is still unsaved.
    if (failure.isNull() && this->text() == text) {
        m_textController->document()->setModified(false);
    }
    const QString message
        = failure.isNull() ? QStringLiteral("File saved!") : QStringLiteral("Error saving file: %1").arg(failure);
    showMessage(message, !failure.isNull());
    Q_EMIT saveFinished(failure.isNull(), message);
}

void TxtEditor::showMessage(const QString &message, bool isError)
{
    // The editor's own bar in the window, since its messages stay for a shorter time than others.
    // One such bar per window, shared by the text editors it shows over time; it outlives an
    // editor so that "File saved!" stays readable after switching to another file.
    QWidget *host = window();
    if (!m_snackBar || m_snackBar->parentWidget() != host) {
        m_snackBar = host->findChild<SnackBar *>(QStringLiteral("TxtEditorSnackBar"), Qt::FindDirectChildrenOnly);
    }
    if (!m_snackBar) {
        m_snackBar = new SnackBar(host);
        m_snackBar->setObjectName(QStringLiteral("TxtEditorSnackBar"));
        m_snackBar->setDuration(kMessageDurationMs);
        m_snackBar->setTextColor(palette().color(QPalette::WindowText));
    }
    m_snackBar->showMessage(message, isError);
}

} // namespace quillbay
