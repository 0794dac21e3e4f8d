#include "views/editors/markdown/MarkdownPreview.h"

#include "theme/AppTheme.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cstdlib>

namespace quillbay {

namespace {

constexpr int kBodyFontSize = 15;
constexpr int kCodePadding = 8;
constexpr int kParagraphGap = 8;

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
    // A byte-order mark kept from the file would stand before the first line's marks, and a
    // heading or list there would render as plain text.
    m_markdown = markdown.startsWith(QChar(QChar::ByteOrderMark)) ? markdown.mid(1) : markdown;
    document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath() + QLatin1Char('/')));
    document()->setMarkdown(m_markdown, QTextDocument::MarkdownDialectGitHub);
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
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        cursor.setBlockFormat(blockStyle(block));
        styleFragments(block, cursor);
    }
    // Tables get a faint secondary colour instead of the default black borders.
    const CustomColors colors = customColors();
    QColor tableBorder = colors.textSecondary.isValid() ? colors.textSecondary : palette().color(QPalette::Mid);
    tableBorder.setAlphaF(0.4);
    const QList<QTextFrame *> frames = document()->rootFrame()->childFrames();
    for (QTextFrame *frame : frames) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            QTextTableFormat format = table->format();
            format.setBorderBrush(tableBorder);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            format.setBorder(1);
            format.setCellPadding(6);
            format.setCellSpacing(0);
            format.setBottomMargin(kParagraphGap);
            table->setFormat(format);
        }
    }
    cursor.endEditBlock();
}

QTextBlockFormat MarkdownPreview::blockStyle(const QTextBlock &block) const
{
    QTextBlockFormat format = block.blockFormat();
    // The importer can leave a task item's check mark on the paragraph after the list.
    if (!block.textList()) {
        format.setMarker(QTextBlockFormat::MarkerType::NoMarker);
    }
    const bool first = !block.previous().isValid();
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        // A rule is drawn in its block's background colour (the block itself is not filled);
        // without one it takes the palette's dark shade, nearly the page colour in dark themes.
        const CustomColors colors = customColors();
        format.setBackground(colors.textSecondary.isValid() ? colors.textSecondary : palette().color(QPalette::Mid));
        format.setBottomMargin(kParagraphGap);
    } else if (isCodeBlock(block)) {
        const bool opens = first || !isCodeBlock(block.previous());
        const bool closes = !block.next().isValid() || !isCodeBlock(block.next());
        format.setBackground(codeFill());
        format.setLeftMargin(kCodePadding);
        format.setRightMargin(kCodePadding);
        format.setTopMargin(opens ? kCodePadding : 0);
        format.setBottomMargin(closes ? kCodePadding + kParagraphGap : 0);
    } else if (format.headingLevel() > 0) {
        format.setTopMargin(first ? 0 : 2 * kParagraphGap);
        format.setBottomMargin(kParagraphGap);
    } else if (QTextList *list = block.textList()) {
        const bool last = list->itemNumber(block) == list->count() - 1;
        format.setBottomMargin(last ? kParagraphGap : 2);
    } else if (!QTextCursor(block).currentTable()) {
        format.setBottomMargin(kParagraphGap);
    }
    return format;
}

void MarkdownPreview::styleFragments(const QTextBlock &block, QTextCursor &cursor) const
{
    const QColor text = palette().color(QPalette::Text);
    const CustomColors colors = customColors();
    const QColor quoted = colors.textSecondary.isValid() ? colors.textSecondary : text;
    const bool inQuote = block.blockFormat().intProperty(QTextFormat::BlockQuoteLevel) > 0;
    const bool inCode = isCodeBlock(block);

    // Collected first: changing a fragment's format may merge it with its neighbours.
    struct Piece
    {
        int position = 0;
        int length = 0;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        pieces << Piece { it.fragment().position(), it.fragment().length(), it.fragment().charFormat() };
    }
    for (Piece &piece : pieces) {
        QTextCharFormat &format = piece.format;
        if (format.isAnchor()) {
            format.setForeground(palette().color(QPalette::Link));
            format.setFontUnderline(true);
        } else {
            format.setForeground(inQuote ? quoted : text);
        }
        if (inQuote) {
            format.setFontItalic(true);
        }
        // Inline code is marked by its fixed-pitch font; it gets the code blocks' fill.
        if (format.fontFixedPitch() && !inCode) {
            format.setBackground(codeFill());
        }
        cursor.setPosition(piece.position);
        cursor.setPosition(piece.position + piece.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

QColor MarkdownPreview::codeFill() const
{
    // Of the two neighbouring container colours, the one that stands out more from the page.
    const CustomColors colors = customColors();
    const int page = colors.containerColor1.lightness();
    const int first = std::abs(colors.containerColor.lightness() - page);
    const int second = std::abs(colors.containerColor2.lightness() - page);
    return first > second ? colors.containerColor : colors.containerColor2;
}

} // namespace quillbay
