#pragma once

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace quillbay {

/**
 * The Markdown editor's rendered view: GitHub-flavoured Markdown (tables, task lists,
 * strike-through, autolinks) in the theme's colours. Its text can be selected and copied; links
 * are drawn as links but clicking or activating them does nothing, so a note can never open a
 * browser or another file.
 */
class MarkdownPreview : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr int padding = 16;

    explicit MarkdownPreview(QWidget *parent = nullptr);

    /**
     * Renders `markdown`. Relative image paths are looked up next to `file`, the note they
     * belong to.
     */
    void showMarkdown(const QString &markdown, const QString &file);

    /** Repaints the rendered text in the colours of the palette now set. */
    void applyTheme();

private:
    void styleBlocks();
    QTextBlockFormat blockStyle(const QTextBlock &block) const;
    void styleFragments(const QTextBlock &block, QTextCursor &cursor) const;
    QColor codeFill() const;

    QString m_markdown;
};

} // namespace quillbay
