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

/** No JSON the application reads comes near this size; larger texts are refused unread. */
inline constexpr qsizetype MaxJsonBytes = 8 * 1024 * 1024;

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
 * is larger than `MaxJsonBytes`; the depth is checked before any value is built.
 */
JsonValue parseJson(const QByteArray &bytes);

/** Compact JSON (no spaces, no line breaks) as UTF-8; non-ASCII characters stay unescaped. */
QByteArray dumpJson(const Json &json);

/**
 * `parseJson` of a whole file; throws `Exception` when it cannot be read or parsed. A file
 * larger than `MaxJsonBytes` is not read: "{path} is too large to read ({n} bytes)".
 */
JsonValue readJsonFile(const QString &path);

/** `dumpJson` written atomically; the parent folder must exist. */
void writeJsonFile(const QString &path, const Json &json);

/** The JSON type of a value for messages ("string", "number", "object", ...), never its content. */
QString jsonTypeName(const JsonValue &value);

} // namespace quillbay
