#pragma once

#include "models/Note.h"
#include "views/editors/notes/GrowingTextEdit.h"

#include <QWidget>

class QToolButton;

namespace quillbay {

class EmojiButton;
struct NoteState;

/**
 * One note card: the icon as a plain emoji button on the left (or an 8-pixel gap), the text in
 * a borderless field that grows with it, and, while the pointer is over the text or the field has
 * the focus, a delete button and a small picker button at its end. The space of those two stays
 * reserved when they are hidden, so a card keeps its height whether it is hovered or not.
 *
 * A card is bound to one note at a time and may be bound to another when the list scrolls.
 */
class NoteItem : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumHeight = 48;
    static constexpr int cornerRadius = 12;

    explicit NoteItem(QWidget *parent = nullptr);

    /** Shows `note` with its state; the field's text is replaced only when it differs. */
    void bind(int index, const Note &note, NoteState *state);
    /** Forgets the note (the card goes back to the list's pool). */
    void unbind();

    int index() const { return m_index; }
    NoteState *state() const { return m_state; }

    /** The card's height for `note` at `width` logical pixels, without a card. */
    static int heightFor(const Note &note, int width);
    /** The same with the text font given, for callers that measure many notes at once. */
    static int heightFor(const Note &note, int width, const QFont &font);
    /** About `heightFor`, without laying the text out (`GrowingTextEdit::estimatedHeightForText`). */
    static int estimatedHeightFor(const Note &note, int width, const GrowingTextEdit::TextMetrics &metrics);
    /** The font of every note's text. */
    static QFont textFont();

    GrowingTextEdit *textField() const { return m_field; }
    EmojiButton *iconButton() const { return m_icon; }
    QToolButton *deleteButton() const { return m_delete; }
    EmojiButton *pickerButton() const { return m_picker; }
    /** Whether the delete and picker buttons show. */
    bool showsEndButtons() const;
    /** Where the card's picker opens: its small picker button while hovered or focused, else the icon. */
    QWidget *pickerAnchor() const;
    /** Whether the keyboard focus is in this card. */
    bool hasFocusWithin() const;
    /**
     * Takes the hover from where the pointer is, `underPointer` being the widget under it: the
     * card may have moved under a pointer that stood still, which brings no enter or leave.
     */
    void followPointer(const QWidget *underPointer);

Q_SIGNALS:
    /** The text or the icon changed; `replacement` is the whole new note. */
    void noteChanged(int index, const Note &replacement);
    void deleteRequested(int index);
    /** The icon button or the small picker button was clicked. */
    void pickerRequested(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeChildren();
    void refreshEndButtons();
    void applyColors();
    void onTextEdited();

    int m_index = -1;
    NoteState *m_state = nullptr;
    QString m_iconText;
    QWidget *m_textArea = nullptr;
    GrowingTextEdit *m_field = nullptr;
    EmojiButton *m_icon = nullptr;
    QToolButton *m_delete = nullptr;
    EmojiButton *m_picker = nullptr;
    bool m_binding = false;
};

} // namespace quillbay
