#pragma once

#include "utils/Json.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillbay {

/**
 * What a clipboard text means to the paste, without the clipboard itself (Qt Core only).
 *
 * A text is one of the application's own payloads when it parses as a JSON object whose "type"
 * is exactly "file" or "multiple_files". Any other text is read as a list of paths, one per
 * line (runs of CR and LF split it, lines are trimmed, empty ones dropped); the lines that name
 * a file path make a "system_files" payload in memory, each entry with "path", "name" (the
 * path's last segment, trailing separators ignored) and "isDirectory" false. Texts larger than
 * `MaxJsonBytes` mean nothing.
 */
namespace ClipboardPayload {

/** Whether `fromText(text)` gives a payload; never throws. */
bool hasFileData(const QString &text);

/** The payload a clipboard text holds, or none; never throws. */
std::optional<JsonValue> fromText(const QString &text);

/**
 * The entries to paste: a "file" payload is its own one entry; "multiple_files" and
 * "system_files" give their "files" array's elements; anything else, or none, gives none.
 * Throws `Exception` (InvalidInput) when an element of "files" is not an object.
 */
std::vector<JsonValue> entriesOf(const std::optional<JsonValue> &payload);

} // namespace ClipboardPayload

} // namespace quillbay
