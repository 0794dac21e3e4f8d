// The Markdown editor's toolbar and its colours.

#include "views/editors/markdown/MarkdownEditor.h"

#include "theme/AppTheme.h"
#include "theme/ThemeInks.h"
#include "views/editors/markdown/MarkdownFormatting.h"
#include "views/editors/markdown/MarkdownPreview.h"
#include "widgets/common/IconGlyph.h"
#include "widgets/common/SnackBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace quillbay {

namespace {

constexpr int kToolbarPadding = 4;
constexpr int kButtonGap = 4;

QString css(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

/**
 * The toolbar's scrolling row: as high as its buttons, and higher by the scroll bar only while
 * the buttons do not fit, so no button is ever cut off.
 */
class ToolbarArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const QSize row = widget() ? widget()->sizeHint() : QSize();
        const bool scrolls = row.width() > viewport()->width();
        return { row.width(), row.height() + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0) };
    }

    QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        updateGeometry();
    }
};

} // namespace

QWidget *MarkdownEditor::_buildFormatToolbar()
{
    auto *area = new ToolbarArea(this);
    area->setObjectName(QStringLiteral("MarkdownEditorToolbar"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A click on the row must not take the focus, or the field's selection would lose its highlight.
    area->setFocusPolicy(Qt::NoFocus);

    auto *row = new QWidget(area);
    row->setObjectName(QStringLiteral("MarkdownEditorToolbarRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, kToolbarPadding, 12, kToolbarPadding);
    layout->setSpacing(2 * kButtonGap);
    for (const MarkdownFormat &format : markdownFormats()) {
        const QString prefix = format.prefix;
        const QString suffix = format.suffix;
        layout->addWidget(
            _toolbarButton(format.label, format.tooltip, [this, prefix, suffix] { _insertMarkdown(prefix, suffix); }));
    }
    layout->addStretch(1);
    area->setWidget(row);
    return area;
}

QToolButton *MarkdownEditor::_toolbarButton(const QString &label, const QString &tooltip, std::function<void()> action)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("MarkdownEditorFormat"));
    button->setText(label);
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    // The field keeps the keyboard focus, and with it the selection the button works on.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, std::move(action));
    return button;
}

void MarkdownEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new theme arrives as a new palette; the text stays, only the colours follow.
    if (event->type() == QEvent::PaletteChange && !m_applyingTheme) {
        applyTheme();
        if (m_preview && !m_editMode) {
            m_preview->applyTheme();
        }
    }
}

void MarkdownEditor::applyTheme()
{
    // Installing the style sheet repolishes, which may send another palette change.
    const QScopedValueRollback guard(m_applyingTheme, true);
    const CustomColors colors = customColors();
    const QPalette colours = palette();
    const QColor text = colours.color(QPalette::WindowText);
    const QColor primary = colours.color(QPalette::Highlight);
    // The toolbar's letters are drawn in the accent, which is too pale to read on the panel in
    // some themes; there the theme colour nearest to it that reads takes its place.
    const QColor panel = composite(colors.containerColor1, colours.color(QPalette::Window));
    const QColor format = appliedInks().readableOn(primary, { panel }, textContrast);
    const QColor secondary = colors.textSecondary.isValid() ? colors.textSecondary : text;
    // The page is see-through: the content panel beneath is already filled with containerColor1,
    // which is translucent in some themes and would grow denser if painted twice.
    const QString sheet = QStringLiteral(
        "#MarkdownEditor, #MarkdownEditorHeader, #MarkdownEditorStatus, #MarkdownEditorToolbar,"
        " #MarkdownEditorToolbarRow, #MarkdownEditorText, #MarkdownEditorPreview { background: transparent; }"
        "#MarkdownEditorTitle { color: %1; font-size: 18px; font-weight: 500; }"
        "QToolButton[headerAction=\"true\"] { border: none; border-radius: 18px; padding: 6px; }"
        "QToolButton[headerAction=\"true\"]:hover { background: %2; }"
        "#MarkdownEditorFormat { color: %3; background: transparent; border: none; border-radius: 4px;"
        " padding: 8px 12px; font-size: 14px; font-weight: 700; }"
        "#MarkdownEditorFormat:hover { background: %4; }"
        "#MarkdownEditorFormat:pressed { background: %5; }"
        "#MarkdownEditorDivider { background: %6; }"
        "#MarkdownEditorText, #MarkdownEditorPreview, #MarkdownEditorError { color: %1; }"
        "#MarkdownEditorFileName { color: %7; font-size: 13px; }"
        "#MarkdownEditorUnsaved { color: %7; font-size: 13px; font-style: italic; }"
        "#MarkdownEditorNotice { color: %1; background: %8; padding: 8px 16px; }"
        "#MarkdownEditorError { padding: 16px 32px; font-size: 14px; }");
    setStyleSheet(sheet.arg(css(text), css(colors.buttonBackgroundColor), css(format), css(withAlpha(primary, 0x1F)),
        css(withAlpha(primary, 0x3D)), css(colours.color(QPalette::Mid)), css(secondary),
        css(withAlpha(QColor::fromRgb(SnackBar::errorColor), 0x40))));
    if (m_saveButton) {
        m_saveButton->setIcon(glyphIcon(QStringLiteral("save"), iconColor(), 24));
    }
    updateModeToggle();
}

QColor MarkdownEditor::iconColor() const
{
    const QColor icon = customColors().iconColor;
    return icon.isValid() ? icon : palette().color(QPalette::WindowText);
}

void MarkdownEditor::updateModeToggle()
{
    if (!m_modeToggle) {
        return;
    }
    // An eye while editing (switch to the preview), a pencil while previewing.
    m_modeToggle->setIcon(
        glyphIcon(m_editMode ? QStringLiteral("visibility") : QStringLiteral("edit"), iconColor(), 24));
    m_modeToggle->setToolTip(m_editMode ? QStringLiteral("Preview Mode") : QStringLiteral("Edit Mode"));
}

} // namespace quillbay
