#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

namespace quillbay {

/**
 * The narrow layout's row of section titles, 60 pixels high, in the small body style; the
 * selected one is filled with `containerColor1` and underlined in the primary colour. A line in
 * the divider colour runs along the bottom.
 *
 * Every title is shown whole. When the titles fit, they share the width equally; when they do
 * not, each takes its own width and the row scrolls: with the wheel, with the arrows that appear
 * at an edge beyond which more titles lie, and by itself to bring the selected title into sight.
 */
class SettingsTabBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 60;
    static constexpr int underline = 3;
    /** Room on each side of a title inside its box. */
    static constexpr int titlePadding = 12;
    /** The width of the scroll arrows at the edges. */
    static constexpr int arrowWidth = 24;

    explicit SettingsTabBar(const QStringList &titles, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    /** The box of one title, in the bar's coordinates (scrolled: it may lie outside the bar). */
    QRect tabRect(int index) const;
    /** Where the title's text is drawn inside its box. */
    QRect titleRect(int index) const;
    int count() const { return int(m_titles.size()); }
    /** The index of the title under the position; -1 when there is none or an arrow is there. */
    int tabAt(QPoint position) const;
    /** The title as drawn in a box of the width: whole, or cut short with an ellipsis. */
    QString shownTitle(int index, int width) const;

    /** How far the row is scrolled, in pixels from its start. */
    int scrollOffset() const { return m_offset; }
    /** Whether titles lie beyond the start or the end of the bar. */
    bool canScrollBack() const { return m_offset > 0; }
    bool canScrollForward() const { return m_offset < maxOffset(); }

Q_SIGNALS:
    void sectionPressed(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutTabs();
    int maxOffset() const;
    void scrollTo(int offset);
    void ensureVisible(int index);
    QRect backArrowRect() const;
    QRect forwardArrowRect() const;
    void paintArrow(QPainter &painter, const QRect &box, bool forward) const;

    QStringList m_titles;
    /** Left edge and width of each title's box, unscrolled. */
    QList<int> m_lefts;
    QList<int> m_widths;
    int m_total = 0;
    int m_offset = 0;
    int m_selected = -1;
};

} // namespace quillbay
