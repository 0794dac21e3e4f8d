#pragma once

#include <QAbstractButton>
#include <QString>

namespace quillbay {

/**
 * One emoji as a button, drawn as a picture of `emojiSize` logical pixels. A plain button is a
 * flat tap area 48 pixels high with the emoji centred after an 8-pixel left margin; the other
 * kind is a round icon button that lights up under the pointer. An empty emoji draws nothing but
 * stays clickable.
 */
class EmojiButton : public QAbstractButton
{
    Q_OBJECT

public:
    EmojiButton(QString emoji, int emojiSize, bool plain, QWidget *parent = nullptr);

    QString emoji() const { return m_emoji; }
    void setEmoji(const QString &emoji);
    int emojiSize() const { return m_emojiSize; }
    bool isPlain() const { return m_plain; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_emoji;
    int m_emojiSize = 24;
    bool m_plain = false;
    bool m_hovered = false;
};

} // namespace quillbay
