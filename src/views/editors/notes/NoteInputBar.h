#pragma once

#include <QString>
#include <QWidget>

class QToolButton;

namespace quillbay {

class EmojiButton;
class GrowingTextEdit;

/**
 * The bar where new notes are typed: a rounded box holding the chosen icon (a plain emoji button,
 * or an 8-pixel gap when no icon is chosen) and an outlined field labelled "Add new Note" that
 * grows with its text and carries the picker button at its end. The bar shows what the editor
 * tells it; adding notes and choosing icons are the editor's.
 */
class NoteInputBar : public QWidget
{
    Q_OBJECT

public:
    /** Stands for "no icon chosen yet" and is shown on the picker button until one is. */
    static const QString placeholderIcon;

    explicit NoteInputBar(QWidget *parent = nullptr);

    GrowingTextEdit *field() const { return m_field; }
    EmojiButton *chosenIconButton() const { return m_chosenIcon; }
    QToolButton *pickerButton() const { return m_pickerButton; }

    /**
     * Shows `icon` on the picker button (the placeholder when it is empty), and on the
     * chosen-icon button unless it is the placeholder or empty.
     */
    void setChosenIcon(const QString &icon);
    /** Caps the field's growth (the editor gives half its height), beyond which it scrolls. */
    void setMaximumFieldHeight(int height);

Q_SIGNALS:
    void chosenIconClicked();
    void pickerButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColors();

    QWidget *m_outline = nullptr;
    GrowingTextEdit *m_field = nullptr;
    EmojiButton *m_chosenIcon = nullptr;
    QWidget *m_noIconGap = nullptr;
    QToolButton *m_pickerButton = nullptr;
};

} // namespace quillbay
