#pragma once

#include "utils/Json.h"

#include <QString>

namespace quillbay {

/**
 * One entry of a note stream: its text (may be empty, may hold line breaks) and its icon, one
 * emoji as its character sequence or empty for none. A plain value: an editor replaces a note
 * by a new one when it changes.
 */
struct Note
{
    QString text;
    QString icon;

    /** The object of one note in a `.ns` file: "text" then "icon", both strings. */
    Json toJson() const;

    /**
     * The inverse of `toJson`. A missing or null member reads as the empty text; a member of
     * any other type than string throws `Exception` (InvalidInput); other members are ignored.
     * Throws for anything but an object.
     */
    static Note fromJson(const JsonValue &json);

    friend bool operator==(const Note &, const Note &) = default;
};

} // namespace quillbay
