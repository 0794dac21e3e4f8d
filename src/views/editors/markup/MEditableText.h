#pragma once

#include "views/editors/markup/MarkupLayoutDriver.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextEdit>
#include <QTimer>

#include <memory>

class QAction;
class QTextDocument;

namespace quillbay {

class MTextEditingController;
class MarkupDocumentBuilder;
class MarkupPreviewBuilder;
class MarkupRuleObject;

/**
 * The text area of the inline-markup editor: Qt's rich-text editor drawing the styled text that
 * the controller builds, with fixed options and its own pointer handling.
 *
 * - Edits go to the controller as they happen, and only what they restyled is drawn anew (as
 *   formats of the affected lines, never as changes to the text), so the undo history holds only
 *   the user's edits.
 * - Every line has the height of the base style, also when it holds larger text (headings).
 * - A long note shows its first lines at once; the rest is added in slices of a few
 *   milliseconds, into a document that is shown once it is whole, so the window keeps
 *   answering. An edit before then (a key, a paste, a drop) builds the rest first.
 * - The cursor is 2 pixels wide, drawn below the text, blinking every 500 ms while the field has
 *   the focus, is editable and nothing is selected; any change restarts it visible.
 * - A press puts a collapsed cursor under the pointer, a drag selects from there; there is no
 *   word or line selection by double or triple click, no shift-click extension and no menu on a
 *   secondary click. A press anywhere outside the field takes the focus from it.
 * - In preview the field shows the preview styling (markers hidden, rules drawn as lines) in a
 *   document of its own and cannot be edited; the text and its selection are kept for editing.
 *   A long note's preview is built as its editing document is: the first lines at once, the
 *   rest in slices into a document shown once it is whole.
 */
class MEditableText : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr int kCursorWidth = 2;
    static constexpr int kCursorBlinkMs = 500;
    /** Base text: 14 pixels high on lines of 20 pixels. */
    static constexpr int kFontPixelSize = 14;
    static constexpr int kLineHeight = 20;
    /** Space kept between the caret and the edge when the caret is scrolled into view. */
    static constexpr int kScrollPadding = 20;

    explicit MEditableText(MTextEditingController *controller, QWidget *parent = nullptr);
    ~MEditableText() override;

    MTextEditingController *controller() const { return m_controller; }

    /** Read-only shows the preview; editable shows the text for editing. */
    void setReadOnlyState(bool readOnly);
    /** A locked field shows the text for editing but takes no edits (a file it must never
     *  write); its text can still be selected and copied. */
    void setEditingLocked(bool locked);
    bool isEditingLocked() const { return m_locked; }
    void setCursorColor(const QColor &color);
    void setSelectionColor(const QColor &color);
    /** The base text style: font and colour of unstyled text. */
    void setTextStyle(const QFont &font, const QColor &color);

    /** The selection toolbar's entries for the current state: copy and select all, and while
     *  editable also cut and paste. */
    QList<QAction *> toolbarActions() const;
    /** Whether the cursor is drawn at this moment (in its visible blink phase and allowed). */
    bool isCursorShown() const;
    bool isCursorBlinking() const { return m_blink.isActive(); }
    /** Whether the whole text is in the field with its styles (the preview's, in preview); a long
     *  note is shown at once with its first lines and built in the background, a few
     *  milliseconds at a time. */
    bool isFullyStyled() const { return m_readOnly ? !m_previewBuilder : !m_builder; }

Q_SIGNALS:
    /** The field gained (true) or lost (false) the keyboard focus. */
    void focusChanged(bool hasFocus);
    /** The whole text is in the field with its styles (see `isFullyStyled`). */
    void fullyStyled();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    void showDocument(QTextDocument *document);
    void rebuildEditDocument();
    void buildSlice();
    /** Builds what is left at once: an edit is about to be made. */
    void finishBuilding();
    void showBuiltDocument();
    void setEditDocument(QTextDocument *document);
    void rebuildPreviewDocument();
    QTextDocument *makePreviewDocument();
    void buildPreviewSlice();
    void stopPreviewBuilding();
    /** Puts `replacement` in place of the preview document, keeping the place scrolled to and the
     *  selection when it is shown (its first lines are those of the one it replaces). */
    void setPreviewDocument(QTextDocument *replacement);
    void applyFormats(qsizetype start, qsizetype end);
    void runAfterBuilding(void (QTextEdit::*action)());
    void onContentsChange(int position, int removed, int added);
    void resyncFromDocument();
    void onCursorChanged();
    void restartBlink();
    void keepCaretInView();
    void pressAt(const QPoint &point);
    /** Neither the preview nor locked: typing changes the text. */
    bool takesEdits() const { return !m_readOnly && !m_locked && !m_builder; }
    void applyInteraction();

    MTextEditingController *m_controller = nullptr;
    // Owns both documents, so that swapping them in the field never deletes one.
    QObject m_documents;
    QTextDocument *m_editDocument = nullptr;
    QTextDocument *m_previewDocument = nullptr;
    MarkupRuleObject *m_ruleObject = nullptr;
    /** While a long note is built: the document it goes into, shown once it is whole. Until
     *  then the edit document holds its first lines and takes no edits. */
    std::unique_ptr<MarkupDocumentBuilder> m_builder;
    QTimer m_buildSlices;
    /** While a long note's preview is built: the document it goes into, shown once it is
     *  whole; until then the preview document holds its first lines. */
    std::unique_ptr<MarkupPreviewBuilder> m_previewBuilder;
    QTimer m_previewSlices;
    /** The text the preview document shows, and whether it shows all of it: then switching to
     *  the preview again with that text unchanged shows the same document. */
    QString m_previewText;
    bool m_previewIsCurrent = false;
    MarkupLayoutDriver m_layoutDriver;
    QFont m_font;
    QColor m_cursorColor = Qt::black;
    QTimer m_blink;
    bool m_cursorVisible = true;
    bool m_syncing = false;
    bool m_dragging = false;
    bool m_readOnly = false;
    bool m_locked = false;
    /** Watches the application's presses while the field has the focus; null otherwise. */
    QObject *m_pressWatcher = nullptr;
    int m_editAnchor = 0;
    int m_editPosition = 0;
    QAction *m_copy = nullptr;
    QAction *m_cut = nullptr;
    QAction *m_paste = nullptr;
    QAction *m_selectAll = nullptr;
};

} // namespace quillbay
