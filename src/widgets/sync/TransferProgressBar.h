#pragma once

#include <QColor>
#include <QWidget>

namespace quillbay {

/** A 4-pixel bar with rounded ends, filled to the progress over a faint track. */
class TransferProgressBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 4;

    explicit TransferProgressBar(QWidget *parent);

    /** 0 to 100; values outside are held to that range. */
    void setProgress(int percent);
    int progress() const { return m_progress; }

    void setColors(const QColor &fill, const QColor &track);
    QColor fillColor() const { return m_fill; }
    QColor trackColor() const { return m_track; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_progress = 0;
    QColor m_fill;
    QColor m_track;
};

} // namespace quillbay
