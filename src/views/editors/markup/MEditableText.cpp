#include "views/editors/markup/MEditableText.h"

#include "views/editors/markup/MTextEditingController.h"
#include "views/editors/markup/MarkupDocumentBuilder.h"
#include "views/editors/markup/MarkupPatterns.h"
#include "views/editors/markup/MarkupPreviewBuilder.h"
#include "views/editors/markup/MarkupRuleObject.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace quillbay {

namespace {

// Lines keep the base style's height, so a heading's glyphs reach above their line; the space
// above the first line keeps a heading there from being cut off at the top edge.
constexpr int kTopSpace = 10;

// A long note is shown with its first characters at once (more than a screen of even short
// lines), and the rest is built in slices of at most a few milliseconds, one stretch at a time.
constexpr qsizetype kFirstScreenCharacters = 12 * 1024;
constexpr qsizetype kBuildStretch = 8 * 1024;
constexpr qint64 kBuildSliceNs = 6'000'000;

/** Keys that only move, select or copy: they do not need the whole note built. */
bool onlyLooksAround(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return event->matches(QKeySequence::Copy);
    }
}

QTextDocument *makeDocument(QObject *owner, const QFont &font)
{
    auto *document = new QTextDocument(owner);
    document->setDefaultFont(font);
    QTextOption option = document->defaultTextOption();
    option.setAlignment(Qt::AlignLeft);
    option.setTextDirection(Qt::LeftToRight);
    document->setDefaultTextOption(option);
    document->setDocumentMargin(0);
    return document;
}

/** Takes the focus from the field when the pointer is pressed anywhere outside it. */
class PressWatcher : public QObject
{
public:
    explicit PressWatcher(QWidget *field)
        : m_field(field)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && m_field->hasFocus()) {
            const auto *press = static_cast<QMouseEvent *>(event);
            if (!m_field->rect().contains(m_field->mapFromGlobal(press->globalPosition().toPoint()))) {
                m_field->clearFocus();
            }
        }
        return false;
    }

private:
    QWidget *m_field = nullptr;
};

QAction *makeAction(QWidget *owner, const QString &text, void (QTextEdit::*slot)())
{
    auto *action = new QAction(text, owner);
    QObject::connect(action, &QAction::triggered, qobject_cast<QTextEdit *>(owner), slot);
    return action;
}

} // namespace

MEditableText::MEditableText(MTextEditingController *controller, QWidget *parent)
    : QTextEdit(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("MEditableText"));
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    setInputMethodHints(Qt::ImhMultiLine | Qt::ImhNoAutoUppercase);
    setTabChangesFocus(false);
    setLayoutDirection(Qt::LeftToRight);

    m_font.setPixelSize(kFontPixelSize);
    m_font.setWeight(QFont::Normal);
    m_ruleObject = new MarkupRuleObject(this);
    m_editDocument = makeDocument(&m_documents, m_font);
    m_previewDocument = makePreviewDocument();
    showDocument(m_editDocument);
    connect(m_editDocument, &QTextDocument::contentsChange, this, &MEditableText::onContentsChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, &MEditableText::onCursorChanged);
    connect(this, &QTextEdit::selectionChanged, this, &MEditableText::onCursorChanged);
    connect(m_controller, &MTextEditingController::textReset, this, [this] {
        if (!m_syncing) {
            rebuildEditDocument();
        }
    });

    m_blink.setInterval(kCursorBlinkMs);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_cursorVisible = !m_cursorVisible;
        viewport()->update();
    });

    m_copy = makeAction(this, QStringLiteral("Copy"), &QTextEdit::copy);
    m_cut = new QAction(QStringLiteral("Cut"), this);
    connect(m_cut, &QAction::triggered, this, [this] { runAfterBuilding(&QTextEdit::cut); });
    m_paste = new QAction(QStringLiteral("Paste"), this);
    connect(m_paste, &QAction::triggered, this, [this] { runAfterBuilding(&QTextEdit::paste); });
    m_selectAll = new QAction(QStringLiteral("Select All"), this);
    connect(m_selectAll, &QAction::triggered, this, [this] { runAfterBuilding(&QTextEdit::selectAll); });
    m_buildSlices.setInterval(0);
    connect(&m_buildSlices, &QTimer::timeout, this, &MEditableText::buildSlice);
    m_previewSlices.setInterval(0);
    connect(&m_previewSlices, &QTimer::timeout, this, &MEditableText::buildPreviewSlice);

    rebuildEditDocument();
}

MEditableText::~MEditableText()
{
    delete m_pressWatcher;
    // Nothing reaches the controller any more, and the field lets go of the documents before
    // their owner (a member) deletes them.
    m_syncing = true;
    disconnect(m_controller, nullptr, this, nullptr);
    disconnect(m_editDocument, nullptr, this, nullptr);
    setDocument(nullptr);
}

void MEditableText::setReadOnlyState(bool readOnly)
{
    if (readOnly == m_readOnly) {
        return;
    }
    m_readOnly = readOnly;
    const QScopedValueRollback guard(m_syncing, true);
    if (readOnly) {
        const QTextCursor cursor = textCursor();
        m_editAnchor = cursor.anchor();
        m_editPosition = cursor.position();
        rebuildPreviewDocument();
        showDocument(m_previewDocument);
    } else {
        stopPreviewBuilding();
        showDocument(m_editDocument);
        QTextCursor cursor(m_editDocument);
        cursor.setPosition(std::min(m_editAnchor, m_editDocument->characterCount() - 1));
        cursor.setPosition(std::min(m_editPosition, m_editDocument->characterCount() - 1), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    applyInteraction();
}

void MEditableText::setEditingLocked(bool locked)
{
    if (locked == m_locked) {
        return;
    }
    m_locked = locked;
    applyInteraction();
}

void MEditableText::applyInteraction()
{
    setReadOnly(!takesEdits());
    if (!takesEdits()) {
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    restartBlink();
}

void MEditableText::showDocument(QTextDocument *document)
{
    setDocument(document);
    // Qt's own cursor is drawn with no width (a setting of each document's layout): this field
    // draws its own, which blinks on its own clock.
    setCursorWidth(0);
    if (document->characterCount() > 2 * kFirstScreenCharacters) {
        m_layoutDriver.drive(document);
    } else {
        m_layoutDriver.stop();
    }
}

void MEditableText::setCursorColor(const QColor &color)
{
    m_cursorColor = color;
    viewport()->update();
}

void MEditableText::setSelectionColor(const QColor &color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Highlight, color);
    colors.setColor(QPalette::HighlightedText, colors.color(QPalette::Text));
    setPalette(colors);
}

void MEditableText::setTextStyle(const QFont &font, const QColor &color)
{
    m_font = font;
    QPalette colors = palette();
    colors.setColor(QPalette::Text, color);
    colors.setColor(QPalette::HighlightedText, color);
    setPalette(colors);
    // Only the default font changes: the text, its cursor and its undo history stay.
    m_editDocument->setDefaultFont(font);
    m_previewDocument->setDefaultFont(font);
    if (m_builder) {
        m_builder->document()->setDefaultFont(font);
    }
    if (m_previewBuilder) {
        m_previewBuilder->document()->setDefaultFont(font);
    }
}

QList<QAction *> MEditableText::toolbarActions() const
{
    if (!takesEdits()) {
        return { m_copy, m_selectAll };
    }
    return { m_copy, m_cut, m_paste, m_selectAll };
}

bool MEditableText::isCursorShown() const
{
    return hasFocus() && takesEdits() && !textCursor().hasSelection() && m_cursorVisible;
}

void MEditableText::rebuildEditDocument()
{
    const QScopedValueRollback guard(m_syncing, true);
    m_buildSlices.stop();
    if (m_builder) {
        delete m_builder->document();
        m_builder.reset();
    }
    MarkupDocumentBuilder firstScreen(makeDocument(&m_documents, m_font), m_controller, kLineHeight, kTopSpace);
    firstScreen.buildUpTo(kFirstScreenCharacters);
    if (firstScreen.isDone()) {
        firstScreen.finish();
        setEditDocument(firstScreen.document());
        applyInteraction();
        return;
    }
    // The first screen now, in a document of its own; the whole note follows in slices.
    m_builder = std::make_unique<MarkupDocumentBuilder>(
        makeDocument(&m_documents, m_font), m_controller, kLineHeight, kTopSpace);
    setEditDocument(firstScreen.document());
    applyInteraction();
    m_buildSlices.start();
}

void MEditableText::buildSlice()
{
    QElapsedTimer slice;
    slice.start();
    while (!m_builder->isDone() && slice.nsecsElapsed() < kBuildSliceNs) {
        m_builder->buildUpTo(m_builder->built() + kBuildStretch);
    }
    if (m_builder->isDone()) {
        showBuiltDocument();
    }
}

void MEditableText::finishBuilding()
{
    if (m_builder) {
        showBuiltDocument();
    }
}

void MEditableText::showBuiltDocument()
{
    m_buildSlices.stop();
    const QScopedValueRollback guard(m_syncing, true);
    m_builder->finish();
    QTextDocument *built = m_builder->document();
    m_builder.reset();
    const int scrolled = verticalScrollBar()->value();
    const qsizetype shownUpTo = m_editDocument->characterCount();
    setEditDocument(built);
    if (document() == built && scrolled > 0) {
        // Lines keep their heights, so the place scrolled to in the first lines is the same in
        // the whole note once those lines are laid out.
        built->documentLayout()->blockBoundingRect(built->findBlock(int(shownUpTo)));
        verticalScrollBar()->setValue(scrolled);
    }
    applyInteraction();
    Q_EMIT fullyStyled();
}

void MEditableText::setEditDocument(QTextDocument *document)
{
    QTextDocument *previous = m_editDocument;
    if (previous == document) {
        return;
    }
    disconnect(previous, nullptr, this, nullptr);
    m_editDocument = document;
    connect(m_editDocument, &QTextDocument::contentsChange, this, &MEditableText::onContentsChange);
    // Cursors move along with text inserted where they stand; the field's cursor takes the
    // controller's selection instead (the start, for a note just opened).
    if (!m_readOnly) {
        showDocument(m_editDocument);
        const TextSelection selection = m_controller->selection();
        const qsizetype last = m_editDocument->characterCount() - 1;
        QTextCursor cursor(m_editDocument);
        cursor.setPosition(static_cast<int>(std::min(selection.baseOffset, last)));
        cursor.setPosition(static_cast<int>(std::min(selection.extentOffset, last)), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    delete previous;
}

QTextDocument *MEditableText::makePreviewDocument()
{
    QTextDocument *document = makeDocument(&m_documents, m_font);
    document->documentLayout()->registerHandler(kMarkupRuleObjectType, m_ruleObject);
    // A null page size keeps the layout from laying out each stretch as it is added, only to
    // throw those lines away (costly to free by the hundred thousand) once the view shows the
    // document at its own width.
    document->setPageSize(QSizeF(0, 0));
    return document;
}

void MEditableText::rebuildPreviewDocument()
{
    const QString &text = m_controller->text();
    if (m_previewIsCurrent && m_previewText.isSharedWith(text)) {
        // Nothing was edited since the preview was built: it is shown again as it is.
        return;
    }
    stopPreviewBuilding();
    m_previewText = text;
    MarkupPreviewBuilder firstScreen(makePreviewDocument(), text, kLineHeight, kTopSpace);
    firstScreen.buildUpTo(kFirstScreenCharacters);
    setPreviewDocument(firstScreen.document());
    m_previewIsCurrent = firstScreen.isDone();
    if (!firstScreen.isDone()) {
        // The first screen now; the whole preview follows in slices.
        m_previewBuilder = std::make_unique<MarkupPreviewBuilder>(makePreviewDocument(), text, kLineHeight, kTopSpace);
        m_previewSlices.start();
    }
}

void MEditableText::buildPreviewSlice()
{
    QElapsedTimer slice;
    slice.start();
    while (!m_previewBuilder->isDone() && slice.nsecsElapsed() < kBuildSliceNs) {
        m_previewBuilder->buildUpTo(m_previewBuilder->built() + kBuildStretch);
    }
    if (!m_previewBuilder->isDone()) {
        return;
    }
    m_previewSlices.stop();
    QTextDocument *built = m_previewBuilder->document();
    m_previewBuilder.reset();
    const QScopedValueRollback guard(m_syncing, true);
    setPreviewDocument(built);
    m_previewIsCurrent = true;
    if (m_readOnly) {
        Q_EMIT fullyStyled();
    }
}

void MEditableText::stopPreviewBuilding()
{
    m_previewSlices.stop();
    if (m_previewBuilder) {
        // The preview document holds only the first lines.
        delete m_previewBuilder->document();
        m_previewBuilder.reset();
        m_previewIsCurrent = false;
    }
}

void MEditableText::setPreviewDocument(QTextDocument *replacement)
{
    QTextDocument *previous = m_previewDocument;
    m_previewDocument = replacement;
    if (m_readOnly && document() == previous) {
        const QTextCursor shownCursor = textCursor();
        const int scrolled = verticalScrollBar()->value();
        const int shownUpTo = previous->characterCount();
        showDocument(replacement);
        const int last = replacement->characterCount() - 1;
        QTextCursor cursor(replacement);
        cursor.setPosition(std::min(shownCursor.anchor(), last));
        cursor.setPosition(std::min(shownCursor.position(), last), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        if (scrolled > 0) {
            // As for the editing document: the lines shown keep their place once laid out.
            replacement->documentLayout()->blockBoundingRect(replacement->findBlock(shownUpTo));
        }
        verticalScrollBar()->setValue(scrolled);
    }
    delete previous;
}

void MEditableText::applyFormats(qsizetype start, qsizetype end)
{
    const QScopedValueRollback guard(m_syncing, true);
    applyMarkupFormats(m_editDocument, m_controller->editingSpansUpTo(end), start, end);
}

void MEditableText::onContentsChange(int position, int removed, int added)
{
    if (m_syncing) {
        return;
    }
    // The preview is built anew after an edit; letting go of its text now spares copying it.
    m_previewText.clear();
    m_previewIsCurrent = false;
    const qsizetype size = m_controller->text().size();
    const int newSize = m_editDocument->characterCount() - 1;
    if (position < 0 || removed < 0 || added < 0 || position + removed > size || size - removed + added != newSize) {
        resyncFromDocument();
        return;
    }
    QString inserted;
    inserted.reserve(added);
    for (int i = position; i < position + added; ++i) {
        const QChar c = m_editDocument->characterAt(i);
        inserted += c == QChar::ParagraphSeparator ? QChar(u'\n') : c;
    }
    {
        const QScopedValueRollback guard(m_syncing, true);
        m_controller->replaceText(position, removed, inserted);
    }
    const MarkupRestyler::Restyled restyled = m_controller->lastRestyled();
    applyFormats(restyled.start, restyled.end);
    restartBlink();
}

void MEditableText::resyncFromDocument()
{
    // The document reported a change that does not add up (some whole-document operations do):
    // take its text as it is now.
    QStringList lines;
    for (QTextBlock block = m_editDocument->begin(); block.isValid(); block = block.next()) {
        lines << block.text();
    }
    {
        const QScopedValueRollback guard(m_syncing, true);
        m_controller->replaceText(0, m_controller->text().size(), lines.join(u'\n'));
    }
    applyFormats(0, m_controller->text().size());
}

void MEditableText::onCursorChanged()
{
    restartBlink();
    keepCaretInView();
    if (m_syncing || m_readOnly) {
        return;
    }
    const QTextCursor cursor = textCursor();
    const QScopedValueRollback guard(m_syncing, true);
    m_controller->setSelection(TextSelection { cursor.anchor(), cursor.position() });
}

void MEditableText::keepCaretInView()
{
    // Qt scrolls just far enough to show the caret; a little more keeps some text around it.
    // Not while a drag selects: the view would creep under the pointer.
    if (m_dragging) {
        return;
    }
    const QRect caret = cursorRect();
    QScrollBar *bar = verticalScrollBar();
    if (caret.top() - kScrollPadding < 0) {
        bar->setValue(bar->value() + caret.top() - kScrollPadding);
    } else if (caret.bottom() + kScrollPadding > viewport()->height()) {
        bar->setValue(bar->value() + caret.bottom() + kScrollPadding - viewport()->height());
    }
}

void MEditableText::restartBlink()
{
    m_cursorVisible = true;
    if (hasFocus() && takesEdits()) {
        m_blink.start();
    } else {
        m_blink.stop();
    }
    viewport()->update();
}

void MEditableText::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    if (!m_pressWatcher) {
        m_pressWatcher = new PressWatcher(this);
        qApp->installEventFilter(m_pressWatcher);
    }
    restartBlink();
    Q_EMIT focusChanged(true);
}

void MEditableText::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    delete m_pressWatcher;
    m_pressWatcher = nullptr;
    restartBlink();
    Q_EMIT focusChanged(false);
}

void MEditableText::pressAt(const QPoint &point)
{
    QTextCursor cursor = cursorForPosition(point);
    cursor.clearSelection();
    setTextCursor(cursor);
    setFocus(Qt::MouseFocusReason);
    m_dragging = true;
}

void MEditableText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    pressAt(event->position().toPoint());
    event->accept();
}

void MEditableText::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click is one more press: no word selection.
    mousePressEvent(event);
}

void MEditableText::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(cursorForPosition(event->position().toPoint()).position(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    event->accept();
}

void MEditableText::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}

void MEditableText::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void MEditableText::insertFromMimeData(const QMimeData *source)
{
    // As typed text: new lines take the format of the line they split from, so they keep the
    // forced line height (a pasted fragment would bring default line formats of its own).
    if (source && source->hasText()) {
        QTextCursor cursor = textCursor();
        cursor.insertText(source->text());
        setTextCursor(cursor);
    }
}

void MEditableText::runAfterBuilding(void (QTextEdit::*action)())
{
    finishBuilding();
    (this->*action)();
}

void MEditableText::keyPressEvent(QKeyEvent *event)
{
    if (m_builder && !onlyLooksAround(event)) {
        finishBuilding();
    }
    QTextEdit::keyPressEvent(event);
}

void MEditableText::inputMethodEvent(QInputMethodEvent *event)
{
    finishBuilding();
    QTextEdit::inputMethodEvent(event);
}

void MEditableText::dragEnterEvent(QDragEnterEvent *event)
{
    finishBuilding();
    QTextEdit::dragEnterEvent(event);
}

void MEditableText::paintEvent(QPaintEvent *event)
{
    if (isCursorShown()) {
        // Below the text: painted before the document.
        QPainter painter(viewport());
        QRect cursor = cursorRect();
        cursor.setWidth(kCursorWidth);
        painter.fillRect(cursor, m_cursorColor);
    }
    QTextEdit::paintEvent(event);
}

} // namespace quillbay
