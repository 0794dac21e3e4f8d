#pragma once

#include "utils/Json.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillbay {

/**
 * Files and folders on the system's plain-text clipboard. A copied entity is written as a one-line
 * JSON payload ("type":"file"); reading accepts that, "multiple_files" payloads, and plain text
 * that lists file paths one per line (made into a "system_files" payload in memory). What a text
 * means is `ClipboardPayload`'s; this adds the system clipboard. Stateless; one instance per process.
 */
class ClipboardService
{
public:
    static ClipboardService &instance();

    /** Puts the "file" payload of the file or folder on the clipboard. Throws `Exception` with
     *  the reason ("Cannot read {path}: no such file or folder") when the entity cannot be read
     *  or the clipboard is not available; the clipboard is then left as it was. */
    void copyFile(const QString &entity);

    /** Whether the clipboard holds something pasteable; never throws. */
    bool hasFileData() const;
    /** The payload the clipboard holds, or none; never throws. */
    std::optional<JsonValue> getFileData() const;
    /** The entries to paste; empty when there is nothing. Throws when a payload's "files"
     *  array holds something that is not an object. */
    std::vector<JsonValue> getMultipleFilesData() const;

    /** The entries of a payload as `getMultipleFilesData` gives them. */
    static std::vector<JsonValue> entriesOf(const std::optional<JsonValue> &payload);

private:
    ClipboardService() = default;

    static QString clipboardText();
};

} // namespace quillbay
