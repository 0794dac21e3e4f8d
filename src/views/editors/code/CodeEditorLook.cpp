// The code editor's pages and header, the view's set-up, its colours and its lexers.

#include "views/editors/code/CodeEditor.h"

#include "platform/Paths.h"
#include "theme/AppTheme.h"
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
} // namespace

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

} // namespace quillbay
