#pragma once

#include "widgets/emoji/EmojiSelectionOverlay.h"

#include <QPointer>
#include <QString>

namespace quillbay {

/**
 * The editing state of one note while the editor is open. Only the cards in view have widgets
 * (a text field, an icon button, a picker button), so the state keeps what must survive a card
 * being reused for another note: the text as typed, whether the pointer is over the text, and
 * the card's open picker. Releasing the state closes that picker.
 */
struct NoteState
{
    explicit NoteState(QString noteText)
        : text(std::move(noteText))
    {
    }
    ~NoteState()
    {
        if (picker) {
            picker->hide();
            picker->deleteLater();
        }
    }
    NoteState(const NoteState &) = delete;
    NoteState &operator=(const NoteState &) = delete;

    QString text;
    bool hovered = false;
    QPointer<EmojiSelectionOverlay> picker;

    bool isPickerOpen() const { return !picker.isNull(); }
};

} // namespace quillbay
