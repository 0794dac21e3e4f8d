#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace quillbay {

/**
 * The picker's tiles, drawn by one widget rather than one widget per tile, so that opening the
 * picker and every keystroke of its search stay instant. Tile 0 is always the "×" tile, which
 * stands for no emoji (the empty string); the others show `emojis()` in order, wrapped into rows
 * that fill the width. The current emoji's tile is filled with the accent colour.
 */
class EmojiGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tileSize = 40;
    static constexpr int spacing = 8;
    static constexpr int emojiSize = 28;

    explicit EmojiGrid(QString current, QWidget *parent = nullptr);

    void setEmojis(const QStringList &emojis);
    QStringList emojis() const { return m_emojis; }
    QString current() const { return m_current; }

    /** The emoji tile `index` chooses: "" for tile 0, else `emojis()[index - 1]`. */
    QString tileEmoji(int index) const;
    int tileCount() const { return int(m_emojis.size()) + 1; }
    /** Where tile `index` is, in this widget's coordinates. */
    QRect tileRect(int index) const;
    /** The tile under `point`, or -1. */
    int tileAt(const QPoint &point) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    /** A tile was clicked; `emoji` is empty for the "×" tile. */
    void chosen(const QString &emoji);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int columnsFor(int width) const;
    int leftOffset() const;

    QString m_current;
    QStringList m_emojis;
    int m_pressed = -1;
    int m_hovered = -1;
};

} // namespace quillbay
