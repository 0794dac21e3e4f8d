#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFrame;
class QLineEdit;
class QScrollArea;

namespace quillbay {

class EmojiGrid;

/**
 * The emoji picker: a transparent layer over the whole window (a child of the anchor's top-level
 * widget, raised above the panels) holding a panel with a search field and the tiles. The panel
 * is 350 pixels wide (at most the window's width minus 20), at most 300 high, its right edge
 * level with the anchor's, 5 pixels below the anchor, or above it when there is no room below.
 *
 * A click outside the panel sends `closeRequested`, a tile sends `emojiSelected` ("" for the
 * "×" tile); the owner then deletes the overlay. Until the anchor has been measured on screen
 * the panel stays hidden, and a click anywhere closes it.
 */
class EmojiSelectionOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 350;
    static constexpr int panelMaxHeight = 300;
    static constexpr int anchorGap = 5;

    EmojiSelectionOverlay(QWidget *anchor, QString currentEmoji, QStringList emojis);

    QString currentEmoji() const { return m_current; }
    /** The button the picker belongs to; null once that is gone. */
    QWidget *anchor() const { return m_anchor; }
    /** The emoji the tiles show now (without the "×" tile), after the search. */
    QStringList shownEmojis() const { return m_filtered; }
    QString query() const { return m_query; }

    QFrame *panel() const { return m_panel; }
    QLineEdit *searchField() const { return m_search; }
    EmojiGrid *grid() const { return m_grid; }
    /** Whether the anchor was measured and the panel is placed. */
    bool isPlaced() const { return m_placed; }

    /**
     * Measures the anchor in the window and places the panel, or hides it while the anchor
     * cannot be measured (gone or hidden). Runs after the overlay's first frame and whenever the
     * window is resized.
     */
    void placePanel();

    /** Filters the tiles by the lower-cased query, as the search field does on every change. */
    void _onSearchChanged(const QString &text);

Q_SIGNALS:
    void emojiSelected(const QString &emoji);
    void closeRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildPanel();
    void applyTheme();

    QPointer<QWidget> m_anchor;
    QString m_current;
    QStringList m_offered;
    QStringList m_filtered;
    QString m_query;
    QFrame *m_panel = nullptr;
    QLineEdit *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    EmojiGrid *m_grid = nullptr;
    bool m_placed = false;
};

} // namespace quillbay
