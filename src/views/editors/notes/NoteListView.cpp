#include "views/editors/notes/NoteListView.h"

#include "views/editors/notes/NoteItem.h"
#include "views/editors/notes/NoteState.h"

#include <QApplication>
#include <QCursor>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

namespace quillbay {

namespace {
constexpr int kScrollStep = 40;
constexpr int kBarWidth = 10;
constexpr int kBarGap = 4;
} // namespace

NoteListView::NoteListView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("NoteList"));
    setFrameShape(QFrame::NoFrame);
    // A click on a card's buttons must leave the keyboard where it was (in the card's text),
    // which it would not if the list took the focus for itself.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar that shows lives in a margin of its own, so the cards' width (and with it every
    // row's wrapped height) does not change when the bar appears or goes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, kBarWidth + kBarGap, 0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QScrollBar *inner = verticalScrollBar();
    inner->setSingleStep(kScrollStep);

    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setObjectName(QStringLiteral("NoteListScrollBar"));
    m_bar->setSingleStep(kScrollStep);
    connect(inner, &QScrollBar::rangeChanged, m_bar, [this](int minimum, int maximum) {
        m_bar->setRange(minimum, maximum);
        m_bar->setPageStep(verticalScrollBar()->pageStep());
        m_bar->setVisible(maximum > minimum);
    });
    // Each bar takes the other's value as it is now, not as it was signalled: laying out the
    // cards for one value can move the list on (a row measured above the view), and a stale
    // value passed on would move it back.
    connect(inner, &QScrollBar::valueChanged, m_bar, [this, inner] { m_bar->setValue(inner->value()); });
    connect(m_bar, &QScrollBar::valueChanged, inner, [this, inner] { inner->setValue(m_bar->value()); });
    m_bar->hide();
}

void NoteListView::setSource(const QList<Note> *notes, const States *states)
{
    m_notes = notes;
    m_states = states;
    reset();
}

int NoteListView::measure(int index) const
{
    return NoteItem::heightFor(m_notes->at(index), viewport()->width(), m_font) + cardSpacing;
}

int NoteListView::estimate(int index) const
{
    return NoteItem::estimatedHeightFor(m_notes->at(index), viewport()->width(), m_metrics) + cardSpacing;
}

void NoteListView::estimateAll()
{
    m_font = NoteItem::textFont();
    m_metrics = GrowingTextEdit::metricsFor(m_font);
    for (int row = 0; row < int(m_heights.size()); ++row) {
        m_heights[size_t(row)] = estimate(row);
        m_measured[size_t(row)] = false;
    }
    recomputeOffsets(0);
}

void NoteListView::reset()
{
    for (auto &[state, card] : m_bound) {
        card->unbind();
        card->hide();
        m_pool.append(card);
    }
    m_bound.clear();
    const int count = m_notes ? int(m_notes->size()) : 0;
    m_heights.assign(size_t(count), NoteItem::minimumHeight + cardSpacing);
    m_measured.assign(size_t(count), false);
    // Before the list shows it may pass through widths it is never shown at; showing estimates
    // the rows for the width it has then.
    if (isVisible()) {
        m_measuredWidth = viewport()->width();
        estimateAll();
    } else {
        m_measuredWidth = -1;
        recomputeOffsets(0);
    }
    updateScrollRange();
    layoutCards();
}

void NoteListView::recomputeOffsets(int from)
{
    m_offsets.resize(m_heights.size() + 1);
    if (from == 0) {
        m_offsets[0] = 0;
    }
    for (size_t row = size_t(std::max(from, 0)); row < m_heights.size(); ++row) {
        m_offsets[row + 1] = m_offsets[row] + m_heights[row];
    }
}

void NoteListView::rowInserted(int index)
{
    m_heights.insert(m_heights.begin() + index, measure(index));
    m_measured.insert(m_measured.begin() + index, true);
    // Cards below the new row now show the next row.
    for (auto &[state, card] : m_bound) {
        if (card->index() >= index) {
            card->bind(card->index() + 1, m_notes->at(card->index() + 1), card->state());
        }
    }
    recomputeOffsets(index);
    updateScrollRange();
    layoutCards();
}

void NoteListView::rowAboutToBeRemoved(int index)
{
    const NoteState *state = m_states->at(size_t(index)).get();
    const auto it = m_bound.find(state);
    if (it != m_bound.end()) {
        NoteItem *card = it->second;
        m_bound.erase(it);
        release(card);
    }
}

void NoteListView::rowRemoved(int index)
{
    m_heights.erase(m_heights.begin() + index);
    m_measured.erase(m_measured.begin() + index);
    for (auto &[state, card] : m_bound) {
        if (card->index() > index) {
            card->bind(card->index() - 1, m_notes->at(card->index() - 1), card->state());
        }
    }
    recomputeOffsets(index);
    updateScrollRange();
    layoutCards();
}

void NoteListView::rowChanged(int index)
{
    // A note growing above the rows in view must not push them away; one at the end grows
    // downwards as it is typed into, like any other.
    Anchor anchor = anchorOfView();
    anchor.atEnd = false;
    const int height = measure(index);
    m_measured[size_t(index)] = true;
    if (height != m_heights[size_t(index)]) {
        m_heights[size_t(index)] = height;
        recomputeOffsets(index);
        restore(anchor);
    }
    layoutCards();
}

int NoteListView::rowTop(int index) const
{
    return m_offsets.at(size_t(index));
}

int NoteListView::rowHeight(int index) const
{
    return m_heights.at(size_t(index));
}

bool NoteListView::isRowMeasured(int index) const
{
    return m_measured.at(size_t(index));
}

int NoteListView::contentHeight() const
{
    return m_offsets.empty() ? 0 : m_offsets.back();
}

void NoteListView::updateScrollRange()
{
    // A smaller range moves the value; every caller lays the cards out itself afterwards.
    const QScopedValueRollback guard(m_placing, true);
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    m_bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

void NoteListView::setScrollValue(int value)
{
    const QScopedValueRollback guard(m_placing, true);
    verticalScrollBar()->setValue(value);
}

NoteListView::Anchor NoteListView::anchorOfView() const
{
    Anchor anchor;
    const QScrollBar *bar = verticalScrollBar();
    const int top = bar->value();
    anchor.atEnd = top >= bar->maximum();
    const int count = int(m_heights.size());
    if (count == 0) {
        return anchor;
    }
    // The first row in view whose height is exact is what the person is looking at; rows still
    // estimated have not been shown where they are.
    const int first = firstRowAt(top);
    const int bottom = top + viewport()->height();
    int row = first;
    while (row < count && m_offsets[size_t(row)] < bottom && !m_measured[size_t(row)]) {
        ++row;
    }
    if (row >= count || m_offsets[size_t(row)] >= bottom) {
        row = first;
    }
    anchor.row = row;
    anchor.offset = top - m_offsets[size_t(row)];
    return anchor;
}

void NoteListView::restore(const Anchor &anchor)
{
    updateScrollRange();
    QScrollBar *bar = verticalScrollBar();
    if (anchor.atEnd) {
        setScrollValue(bar->maximum());
    } else if (anchor.row >= 0 && anchor.row < int(m_heights.size())) {
        setScrollValue(m_offsets[size_t(anchor.row)] + anchor.offset);
    }
}

void NoteListView::measureRowsInView()
{
    const int count = int(m_heights.size());
    // Rows are measured for the width they are shown at, never for a passing one.
    if (count == 0 || m_measuredWidth != viewport()->width()) {
        return;
    }
    const Anchor anchor = anchorOfView();
    // Half a page on either side as well, so that a wheel step mostly brings rows measured
    // already. Measured rows can be shorter than their estimates and bring more rows into view:
    // a few passes settle it.
    const int margin = viewport()->height() / 2;
    for (int pass = 0; pass < 8; ++pass) {
        const int top = verticalScrollBar()->value();
        const int end = top + viewport()->height() + margin;
        int changedFrom = -1;
        for (int row = firstRowAt(std::max(0, top - margin)); row < count && m_offsets[size_t(row)] < end; ++row) {
            if (m_measured[size_t(row)]) {
                continue;
            }
            m_measured[size_t(row)] = true;
            const int height = measure(row);
            if (height != m_heights[size_t(row)]) {
                m_heights[size_t(row)] = height;
                changedFrom = changedFrom < 0 ? row : changedFrom;
            }
        }
        if (changedFrom < 0) {
            return;
        }
        recomputeOffsets(changedFrom);
        restore(anchor);
    }
}

int NoteListView::firstRowAt(int y) const
{
    // The last row that starts at or above y.
    const auto it = std::upper_bound(m_offsets.begin(), m_offsets.end() - 1, y);
    return std::max(0, int(it - m_offsets.begin()) - 1);
}

bool NoteListView::isPinned(const NoteItem *card) const
{
    const NoteState *state = card->state();
    return card->hasFocusWithin() || (state && state->isPickerOpen());
}

void NoteListView::layoutCards()
{
    if (!m_notes || !m_states) {
        return;
    }
    measureRowsInView();
    const int count = int(m_heights.size());
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int first = count == 0 ? 0 : firstRowAt(top);
    int last = first - 1;
    while (last + 1 < count && m_offsets[size_t(last + 1)] < bottom) {
        ++last;
    }

    // Cards whose rows left the view go back to the pool, unless the user is working in them.
    for (auto it = m_bound.begin(); it != m_bound.end();) {
        NoteItem *card = it->second;
        const int row = card->index();
        if ((row < first || row > last) && !isPinned(card)) {
            it = m_bound.erase(it);
            release(card);
        } else {
            ++it;
        }
    }
    const int width = viewport()->width();
    for (int row = first; row <= last; ++row) {
        NoteState *state = m_states->at(size_t(row)).get();
        NoteItem *&card = m_bound[state];
        if (!card) {
            card = takeCard();
        }
        card->bind(row, m_notes->at(row), state);
        card->setGeometry(0, m_offsets[size_t(row)] - top, width, m_heights[size_t(row)] - cardSpacing);
        card->show();
    }
    // Pinned cards out of view follow the scrolling too, so they come back in the right place.
    for (auto &[state, card] : m_bound) {
        const int row = card->index();
        if (row < first || row > last) {
            card->setGeometry(0, m_offsets[size_t(row)] - top, width, m_heights[size_t(row)] - cardSpacing);
        }
    }
    // Scrolling moves the cards under a pointer that stands still: the hovered card is the one
    // under it now, not the one it was over before.
    const QWidget *underPointer = QApplication::widgetAt(QCursor::pos());
    for (auto &[state, card] : m_bound) {
        card->followPointer(underPointer);
    }
}

NoteItem *NoteListView::takeCard()
{
    if (!m_pool.isEmpty()) {
        return m_pool.takeLast();
    }
    auto *card = new NoteItem(viewport());
    ++m_cardCount;
    connect(card, &NoteItem::noteChanged, this, &NoteListView::noteChanged);
    connect(card, &NoteItem::deleteRequested, this, &NoteListView::deleteRequested);
    connect(card, &NoteItem::pickerRequested, this, &NoteListView::pickerRequested);
    return card;
}

void NoteListView::release(NoteItem *card)
{
    card->unbind();
    card->hide();
    m_pool.append(card);
}

NoteItem *NoteListView::cardAt(int index) const
{
    if (!m_states || index < 0 || index >= int(m_states->size())) {
        return nullptr;
    }
    const auto it = m_bound.find(m_states->at(size_t(index)).get());
    return it == m_bound.end() ? nullptr : it->second;
}

void NoteListView::jumpToBottom()
{
    if (m_animation) {
        m_animation->stop();
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void NoteListView::animateToBottom(int durationMs)
{
    if (m_animation) {
        m_animation->stop();
    }
    auto *animation = new QPropertyAnimation(verticalScrollBar(), "value", this);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(verticalScrollBar()->value());
    animation->setEndValue(verticalScrollBar()->maximum());
    // Rows measured on the way can move the end; the scroll ends there all the same.
    connect(animation, &QPropertyAnimation::finished, this, &NoteListView::jumpToBottom);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool NoteListView::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void NoteListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const QRect area = viewport()->geometry();
    m_bar->setGeometry(area.right() + 1 + kBarGap, area.top(), kBarWidth, area.height());
    // While hidden the list may pass through sizes it is never shown at (the window's layout
    // settling); the rows are estimated once it shows.
    if (isVisible()) {
        reestimateIfWidthChanged();
    } else {
        updateScrollRange();
    }
    layoutCards();
}

void NoteListView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    reestimateIfWidthChanged();
    layoutCards();
}

void NoteListView::reestimateIfWidthChanged()
{
    // Taken before the range follows the new size: a list at its end stays there.
    const Anchor anchor = anchorOfView();
    if (viewport()->width() != m_measuredWidth) {
        // Wrapping depends on the width: every row is estimated again, and the rows in view
        // are measured when the cards are laid out.
        m_measuredWidth = viewport()->width();
        estimateAll();
    }
    restore(anchor);
}

void NoteListView::scrollContentsBy(int, int)
{
    if (!m_placing) {
        layoutCards();
    }
}

void NoteListView::mousePressEvent(QMouseEvent *event)
{
    // A click between the cards goes on to the editor, which takes the focus from the fields.
    event->ignore();
}

} // namespace quillbay
