#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace quillbay {

/**
 * JSON whose key order is the order of insertion: what the application writes, so that every
 * file keeps its fixed member order.
 */
using Json = nlohmann::ordered_json;

/**
 * JSON as it is read. Its objects are sorted maps: finding a member (and replacing a duplicate
 * while parsing) takes logarithmic time, where the insertion-ordered form searches linearly and
 * makes a large object quadratic to read. Duplicate members: the last one wins.
 */
using JsonValue = nlohmann::json;

/**
 * The default bound of a reader: texts larger than this are refused unread. It guards the readers
 * of what others hand in (clipboard payloads, messages) and of the application's own small files
 * (config.json, theme.json, the key file), whose writers refuse a text that would pass it, so
 * nothing the application writes is refused when read back.
 */
inline constexpr qsizetype MaxJsonBytes = 8 * 1024 * 1024;

/**
 * The bound of a note stream, which grows with everything typed into it: some 65,000 notes of a
 * thousand characters, while a hostile file cannot make the reader hold more than a few hundred
 * megabytes. The writer refuses a larger stream with a message rather than write what could not
 * be opened again.
 */
inline constexpr qsizetype MaxNoteStreamBytes = 64 * 1024 * 1024;

/**
 * Deepest nesting of arrays and objects accepted. Copying, comparing and writing a value are
 * recursive, so a deeper value could overflow the stack; nothing the application reads nests
 * more than a few levels.
 */
inline constexpr int MaxJsonDepth = 64;

std::string toStd(const QString &text);
QString fromStd(const std::string &text);

/**
 * Parses UTF-8 JSON. Throws `Exception` (InvalidInput) in the application's own words when it
 * is not JSON ("Not valid JSON: syntax error at byte 17"), nests deeper than `MaxJsonDepth` or
 * is larger than `maxBytes`; the depth is checked before any value is built.
 */
JsonValue parseJson(const QByteArray &bytes, qsizetype maxBytes = MaxJsonBytes);

/**
 * The writer's side of a reader's bound: throws `Exception` (InvalidInput) "{what} is too large
 * to save ({n} bytes, at most {maxBytes} can be read back)" when `bytes` is larger than a reader
 * with that bound accepts.
 */
void requireReadableSize(const QByteArray &bytes, qsizetype maxBytes, const QString &what);

/** Compact JSON (no spaces, no line breaks) as UTF-8; non-ASCII characters stay unescaped. */
QByteArray dumpJson(const Json &json);

/**
 * `parseJson` of a whole file; throws `Exception` when it cannot be read or parsed. A file
 * larger than `maxBytes` is not read: "{path} is too large to read ({n} bytes)".
 */
JsonValue readJsonFile(const QString &path, qsizetype maxBytes = MaxJsonBytes);

/**
 * `dumpJson` written atomically; the parent folder must exist. A text that `readJsonFile` with
 * the same `maxBytes` would refuse is not written (`requireReadableSize`, naming the path).
 */
void writeJsonFile(const QString &path, const Json &json, qsizetype maxBytes = MaxJsonBytes);

/** The JSON type of a value for messages ("string", "number", "object", ...), never its content. */
QString jsonTypeName(const JsonValue &value);

} // namespace quillbay
