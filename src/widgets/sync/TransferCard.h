#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace quillbay {

class TransferProgressBar;

/** What one card of the transfer overlay shows. */
struct TransferCardContent
{
    bool isUpload = true;
    /** The file's server path; the card shows only its last part. */
    QString fileName;
    qint64 bytesTransferred = 0;
    qint64 totalSize = 0;
    /** 0 to 100. */
    int progress = 0;
};

/**
 * One transfer in the overlay: the direction's glyph and title with a close icon, the file's name,
 * a thin progress bar, and the bytes done beside the percentage. A press on the close icon asks
 * the overlay to drop the card; the transfer itself goes on.
 */
class TransferCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 280;
    static constexpr int cornerRadius = 8;
    /** The square the direction's emoji is drawn in: a colour emoji of font size 16 is about
     *  this wide. */
    static constexpr int glyphSize = 20;

    TransferCard(const QString &transferId, QWidget *parent);

    QString transferId() const { return m_transferId; }
    void setContent(const TransferCardContent &content);

    /** Follows the theme the window applied last. */
    void applyTheme();

Q_SIGNALS:
    void closeRequested(const QString &transferId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _showGlyph();
    void _showName();

    QString m_transferId;
    TransferCardContent m_content;
    QLabel *m_glyph = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QLabel *m_name = nullptr;
    TransferProgressBar *m_bar = nullptr;
    QLabel *m_bytes = nullptr;
    QLabel *m_percent = nullptr;
    QColor m_fill;
    bool m_applyingTheme = false;
};

} // namespace quillbay
