#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

namespace quillbay {

/**
 * The small rounded box under the workspace's name that says how fresh its sync is: filled
 * with the status colour at 20 %, outlined in it, with the sync glyph (or, while a sync started
 * from it runs, a turning progress ring) and the status text in the same colour. Tapping it asks
 * for a sync (`clicked`).
 */
class SyncBadge : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int glyphSize = 14;
    static constexpr int textPixelSize = 11;

    explicit SyncBadge(QWidget *parent = nullptr);

    /** The text is the button's text. */
    void setStatus(const QString &text, const QColor &color, bool syncing);

    QColor color() const { return m_color; }
    /** Whether the progress ring shows instead of the glyph. */
    bool isShowingProgress() const { return m_syncing; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont textFont() const;

    QColor m_color;
    bool m_syncing = false;
    QVariantAnimation *m_turn = nullptr;
};

} // namespace quillbay
