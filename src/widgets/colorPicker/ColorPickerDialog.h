#pragma once

#include "widgets/dialogs/DialogOverlay.h"

#include <QColor>

namespace quillbay {

class ColorPicker;

/**
 * The colour dialog: a colour picker in a bordered box, "Cancel" and "OK", over a clear barrier
 * (the window behind is not dimmed, so every change shows on it). Every change in the picker is
 * sent as `colorChanged`. "OK" and a click outside keep the picked colour; "Cancel" and Escape
 * ask the caller to put the colour it opened with back. The answer comes once, as `finished`.
 */
class ColorPickerDialog : public DialogOverlay
{
    Q_OBJECT

public:
    static ColorPickerDialog *show(QWidget *host, const QColor &initial);

    ~ColorPickerDialog() override;

    ColorPicker *picker() const { return m_picker; }
    QColor initialColor() const { return m_initial; }

Q_SIGNALS:
    void colorChanged(QColor color);
    /** True when the picked colour stays, false for Cancel (or when the window went away). */
    void finished(bool kept);

protected:
    void dismiss() override { finish(true); }
    void cancel() override { finish(false); }
    void confirm() override { finish(true); }
    void paintEvent(QPaintEvent *event) override;

private:
    ColorPickerDialog(QWidget *host, const QColor &initial);
    void finish(bool kept);

    ColorPicker *m_picker = nullptr;
    QColor m_initial;
};

} // namespace quillbay
