#pragma once

#include "models/Note.h"
#include "views/editors/notes/GrowingTextEdit.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QList>
#include <QPointer>

#include <memory>
#include <unordered_map>
#include <vector>

class QPropertyAnimation;
class QScrollBar;

namespace quillbay {

class NoteItem;
struct NoteState;

/**
 * The scrolling list of note cards. Only the cards in view exist as widgets; they are reused as
 * the list scrolls, so a stream of thousands of notes opens and scrolls without a widget per
 * note, and adding, changing or deleting one note touches that row alone. A card that has the
 * keyboard focus or an open picker keeps its note while it is scrolled away, so nothing typed is
 * moved to another note.
 *
 * Laying out the text of every note to know its height takes seconds for a large stream, so a
 * row's height starts as an estimate from its character counts and is measured exactly when the
 * row comes near the view. Measuring never moves what is on screen: the rows already shown keep
 * their place (the ones above them give or take the difference), and a list scrolled to its end
 * stays at its end.
 *
 * The editor owns the notes and their states; it tells the list about every change.
 */
class NoteListView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    /** Space below every card. */
    static constexpr int cardSpacing = 8;

    using States = std::vector<std::unique_ptr<NoteState>>;

    explicit NoteListView(QWidget *parent = nullptr);

    /** The notes and states the rows show; both outlive the list's use of them. */
    void setSource(const QList<Note> *notes, const States *states);

    /** Every row measured anew and every card bound again (a new stream). */
    void reset();
    /** A row was added at `index`. */
    void rowInserted(int index);
    /** Call before the row's state is released: its card lets go of it. */
    void rowAboutToBeRemoved(int index);
    void rowRemoved(int index);
    /** The note at `index` has a new text or icon. */
    void rowChanged(int index);

    /** Every card in view bound again, as after a picker of one of them closed. */
    void refreshCards() { layoutCards(); }
    /** At once, without animation. */
    void jumpToBottom();
    /** Scrolls to the end with an ease-out over `durationMs`. */
    void animateToBottom(int durationMs);
    bool isAnimating() const;

    /** The card that shows row `index` now; null when that row has no card (out of view). */
    NoteItem *cardAt(int index) const;
    /** Where row `index` starts, in content coordinates. */
    int rowTop(int index) const;
    int rowHeight(int index) const;
    /** Whether row `index` has its exact height yet, rather than an estimate. */
    bool isRowMeasured(int index) const;
    int contentHeight() const;
    /** How many cards exist (shown or pooled): a measure of what scrolling costs. */
    int cardCount() const { return m_cardCount; }

Q_SIGNALS:
    void noteChanged(int index, const Note &replacement);
    void deleteRequested(int index);
    void pickerRequested(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    /** What the view holds still while heights change: the end, or one row's place on screen. */
    struct Anchor
    {
        bool atEnd = false;
        int row = -1;
        int offset = 0; // the view's top, relative to the row's top
    };

    int measure(int index) const;
    int estimate(int index) const;
    void estimateAll();
    void reestimateIfWidthChanged();
    /** Measures the rows in view (and a little around it) until none of them is an estimate. */
    void measureRowsInView();
    Anchor anchorOfView() const;
    void restore(const Anchor &anchor);
    void setScrollValue(int value);
    void recomputeOffsets(int from);
    void updateScrollRange();
    void layoutCards();
    NoteItem *takeCard();
    void release(NoteItem *card);
    bool isPinned(const NoteItem *card) const;
    int firstRowAt(int y) const;

    const QList<Note> *m_notes = nullptr;
    const States *m_states = nullptr;
    std::vector<int> m_heights;
    std::vector<bool> m_measured; // false while m_heights holds an estimate
    std::vector<int> m_offsets; // m_offsets[i] is where row i starts; one more entry for the end
    std::unordered_map<const NoteState *, NoteItem *> m_bound;
    QList<NoteItem *> m_pool;
    int m_cardCount = 0;
    int m_measuredWidth = -1;
    QFont m_font; // the notes' text font, taken once per pass over all rows
    GrowingTextEdit::TextMetrics m_metrics; // of m_font, for the estimates
    bool m_placing = false; // the list moves its own scroll bar; that is no scrolling to follow
    QPointer<QPropertyAnimation> m_animation;
    QScrollBar *m_bar = nullptr;
};

} // namespace quillbay
