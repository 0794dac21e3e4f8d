#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quillbay {

/**
 * The frame every small dialog shares: a dimmed barrier over the whole window (a child of the
 * host's top-level widget, raised above the panels) with a rounded card centred on it holding a
 * title, the dialog's content and its buttons at the bottom right, Cancel first. A click on the
 * barrier outside the card calls `dismiss()`, Escape calls `cancel()`. When it closes, the keyboard
 * goes back to the widget that had it before, if that is still shown. The overlay deletes itself
 * once `close()` ran; it never runs an event loop of its own.
 */
class DialogOverlay : public QWidget
{
    Q_OBJECT

public:
    /** The rounded card in the middle, for tests and screenshots. */
    QFrame *card() const { return m_card; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }

protected:
    DialogOverlay(QWidget *host, const QString &title, const QString &confirmLabel);

    /** The column between the title and the buttons, where the dialog puts its fields. */
    QVBoxLayout *contentLayout() const { return m_content; }

    /** Shows the overlay over the whole window and gives the keyboard to `focus` (or itself). */
    void open(QWidget *focus);

    /** A click outside the card: close with no result. */
    virtual void dismiss() = 0;
    /** Cancel or Escape. */
    virtual void cancel() = 0;
    /** The confirming button. */
    virtual void confirm() = 0;

    /** Centres the card again, after its content changed size. */
    void placeCard();

    /**
     * True the first time only: a dialog sends its result exactly once, whether it closes with
     * an answer, without one, or is destroyed with the window first.
     */
    bool takeFinish()
    {
        if (m_finished) {
            return false;
        }
        m_finished = true;
        return true;
    }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();

    QFrame *m_card = nullptr;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_content = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
    bool m_finished = false;
    QPointer<QWidget> m_returnFocus;
};

} // namespace quillbay
