#pragma once

#include "models/Note.h"
#include "utils/Json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillbay {

/**
 * The note-stream codec: note lists to and from the `.ns` text (a compact JSON array of
 * {"text","icon"} objects), the reader of the older YAML note files, and the migration of a
 * workspace's YAML note files to `.ns` files. It holds no data; apart from the migration it
 * touches no file. Every failure throws `Exception` with one message, led by what failed.
 */
class JsonService
{
public:
    static JsonService &instance();

    JsonService(const JsonService &) = delete;
    JsonService &operator=(const JsonService &) = delete;

    /**
     * The `.ns` bytes of a stream: UTF-8, no whitespace, no final line break; "[]" for none.
     * Throws "Failed to convert notes to JSON: {error}", also when the bytes would be more than
     * `notesFromJson` reads (`MaxNoteStreamBytes`).
     */
    QByteArray notesToJson(const QList<Note> &notes) const;

    /**
     * The notes of `.ns` text. Throws "Failed to parse notes from JSON: {error}" when it is not
     * JSON, not an array, holds an element that is not an object, or a note member that is
     * neither a string nor null. The empty file is an empty stream, but that is for the caller
     * to decide: empty text is not JSON and fails here. Streams up to `MaxNoteStreamBytes` are
     * read, so every stream `notesToJson` gives is.
     */
    QList<Note> notesFromJson(const QByteArray &text) const;

    /** The parsed JSON value; throws "Failed to parse JSON: {error}". */
    JsonValue fromJson(const QByteArray &text, qsizetype maxBytes = MaxJsonBytes) const;

    /**
     * The notes of a legacy YAML note file: a sequence of mappings read like `.ns` objects
     * (plain scalars typed as YAML 1.2's core schema types them, so `text: 5` is a number).
     * Throws "Failed to parse notes from YAML: {error}".
     */
    QList<Note> notesFromYaml(const QByteArray &text) const;

    /**
     * Converts every file below `folder` (links followed, any depth) whose path ends in ".yaml"
     * in any letter case into a `.ns` file beside it, replacing one that exists, and deletes the
     * YAML file. A file that fails stays, with the console line "Failed to convert {path}:
     * {error}", and the walk goes on. Returns the written paths in the order written. Throws
     * "Failed to migrate YAML files: {error}" when the folder is missing or cannot be walked.
     */
    QStringList migrateYamlToJson(const QString &folder) const;

private:
    JsonService() = default;

    /**
     * Writes the `.ns` file of one YAML file, adds its path to `written`, then deletes the YAML
     * file. Throws "Failed to convert {path}: {error}".
     */
    void convertYamlFileToJson(const QString &path, QStringList &written) const;
};

} // namespace quillbay
