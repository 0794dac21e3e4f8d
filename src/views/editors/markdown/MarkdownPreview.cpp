#include "views/editors/markdown/MarkdownPreview.h"

#include "theme/AppTheme.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace quillbay {

namespace {

constexpr int kBodyFontSize = 15;
constexpr int kCodePadding = 8;

bool isCodeBlock(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    return format.hasProperty(QTextFormat::BlockCodeFence) || format.hasProperty(QTextFormat::BlockCodeLanguage);
}

} // namespace

MarkdownPreview::MarkdownPreview(QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("MarkdownEditorPreview"));
    setReadOnly(true);
    // Selectable, but without the link flags: a read-only text edit then never follows a link,
    // by mouse or by keyboard.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    document()->setDocumentMargin(padding);
    QFont font = this->font();
    font.setPixelSize(kBodyFontSize);
    document()->setDefaultFont(font);
}

void MarkdownPreview::showMarkdown(const QString &markdown, const QString &file)
{
    m_markdown = markdown;
    document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath() + QLatin1Char('/')));
    document()->setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    styleBlocks();
}

void MarkdownPreview::applyTheme()
{
    if (!m_markdown.isNull()) {
        // The rendered formats hold colours of their own; render again to take the new ones.
        document()->setMarkdown(m_markdown, QTextDocument::MarkdownDialectGitHub);
        styleBlocks();
    }
}

void MarkdownPreview::styleBlocks()
{
    const CustomColors colors = customColors();
    const QColor text = palette().color(QPalette::Text);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // The importer can leave a task item's check mark on the paragraph after the list.
        if (!block.textList() && block.blockFormat().marker() != QTextBlockFormat::MarkerType::NoMarker) {
            QTextBlockFormat format = block.blockFormat();
            format.setMarker(QTextBlockFormat::MarkerType::NoMarker);
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
        if (isCodeBlock(block)) {
            QTextBlockFormat format = block.blockFormat();
            format.setBackground(colors.containerColor2);
            format.setLeftMargin(kCodePadding);
            format.setRightMargin(kCodePadding);
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            QTextCharFormat format = piece.charFormat();
            // Inline code is marked by its fixed-pitch font; give it the code blocks' fill.
            if (format.fontFixedPitch() && !isCodeBlock(block)) {
                format.setBackground(colors.containerColor2);
                format.setFontFamilies({ fixed.family() });
            }
            if (!format.isAnchor()) {
                format.setForeground(text);
            }
            cursor.setPosition(piece.position());
            cursor.setPosition(piece.position() + piece.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    // Tables get the divider colour instead of the default black borders.
    const QList<QTextFrame *> frames = document()->rootFrame()->childFrames();
    for (QTextFrame *frame : frames) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            QTextTableFormat format = table->format();
            format.setBorderBrush(palette().color(QPalette::Mid));
            format.setBorderCollapse(true);
            format.setBorder(1);
            format.setCellPadding(6);
            table->setFormat(format);
        }
    }
    cursor.endEditBlock();
}

} // namespace quillbay
