#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

class QTimer;

namespace quillbay {

/**
 * One frame of the spinner as an icon, the ring's gap at `angle` degrees: buttons that show it in
 * their icon's place while their work runs. It looks the same when the button is disabled.
 */
QIcon spinnerFrame(int size, const QColor &color, int angle);

/** A turning three-quarter ring that says "working" where the length of the work is unknown. */
class BusySpinner : public QWidget
{
    Q_OBJECT

public:
    BusySpinner(int diameter, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    QColor m_color = QColor(128, 128, 128);
    int m_angle = 0;
};

} // namespace quillbay
