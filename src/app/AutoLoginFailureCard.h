#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace quillbay {

/**
 * What the window shows when the login with the stored credentials failed: the whole window
 * under black at 54 %, which takes every click meant for the panels, and a card in the middle
 * with a red error mark, "Auto-Login Failed", the failure's text and a raised "Continue" button.
 * "Continue" sends `continued` and hides the card; the window then lets it go.
 */
class AutoLoginFailureCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barrierAlpha = 138; // 54 % of 255
    static constexpr QRgb errorRed = 0xFFF44336;

    AutoLoginFailureCard(const QString &error, QWidget *window);

    QFrame *card() const { return m_card; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QLabel *iconLabel() const { return m_icon; }
    QPushButton *continueButton() const { return m_continue; }

    /** Covers the window, raised above the panels, with the keyboard on "Continue". */
    void open();

Q_SIGNALS:
    void continued();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();
    void placeCard();

    QFrame *m_card = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_continue = nullptr;
};

} // namespace quillbay
