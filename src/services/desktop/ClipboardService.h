#pragma once

#include "utils/Json.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillbay {

/**
 * Files and folders on the system's plain-text clipboard. A copied entity is written as a one-line
 * JSON payload ("type":"file"); reading accepts that, "multiple_files" payloads, and plain text
 * that lists file paths one per line (made into a "system_files" payload in memory).
 * Stateless; one instance per process.
 */
class ClipboardService
{
public:
    static ClipboardService &instance();

    /** Puts the "file" payload of the file or folder on the clipboard. Throws `Exception`
     *  ("Failed to copy file to clipboard: {error}") when the entity cannot be read. */
    void copyFile(const QString &entity);

    /** Whether the clipboard holds something pasteable; never throws. */
    bool hasFileData() const;
    /** The payload the clipboard holds, or none; never throws. */
    std::optional<Json> getFileData() const;
    /** The entries to paste; empty when there is nothing. Throws when a payload's "files"
     *  array holds something that is not an object. */
    std::vector<Json> getMultipleFilesData() const;

    /** The entries of a payload as `getMultipleFilesData` gives them. */
    static std::vector<Json> entriesOf(const std::optional<Json> &payload);

private:
    ClipboardService() = default;

    static QString clipboardText();
    static std::optional<Json> _payloadFromText(const QString &text);
    static QStringList _lines(const QString &text);
    static bool _isValidFilePath(const QString &line);
    /** The local path a valid line names: a file URI becomes its local path. */
    static QString _localPath(const QString &line);
};

} // namespace quillbay
