#pragma once

#include "utils/Json.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace quillbay {

/**
 * Typed members of one parsed JSON object, for every reader of the application's files and
 * messages. Each failure throws `Exception` (InvalidInput) in one form, led by what is read:
 * "Invalid {what}: {key} is missing", "Invalid {what}: {key} must be a string, not number".
 * Messages name the member and the JSON type at fault, never the value, so nothing read
 * (a password, a huge or deeply nested value) ends up in a message.
 *
 * "Optional" members may be missing or null, which reads as the empty or false value; any other
 * type than the expected one still fails. Unknown members are ignored. The reader refers to the
 * object it was given, which must outlive it.
 */
class JsonReader
{
public:
    /** Throws "Invalid {what}: expected a JSON object, not {type}" for anything but an object. */
    JsonReader(const JsonValue &object, QString what);

    /** Whether the member is present at all, null included. */
    bool contains(const char *key) const;

    /** A required string. */
    QString text(const char *key) const;
    /** A string, or empty when missing or null. */
    QString optionalText(const char *key) const;
    /** A required member that is a string or null. */
    std::optional<QString> nullableText(const char *key) const;

    /** A required boolean. */
    bool boolean(const char *key) const;
    /** A boolean, or false when missing or null. */
    bool optionalBool(const char *key) const;

    /** A list of strings, or empty when missing or null; every element must be a string. */
    QStringList optionalTextList(const char *key) const;

    /** A required colour: an integer from 0 to 0xFFFFFFFF (0xAARRGGBB). */
    quint32 colour(const char *key) const;

    /** A required whole number that fits 64 signed bits (a size, a time in milliseconds). */
    qint64 integer(const char *key) const;
    /** A required member that is such a number or null. */
    std::optional<qint64> nullableInteger(const char *key) const;

    /** A required array, for lists of other things than strings; its elements are not checked. */
    const JsonValue &list(const char *key) const;
    /** A reader of a required member that is itself an object; its messages name the same thing. */
    JsonReader child(const char *key) const;

    /** The object itself, for members of other forms. */
    const JsonValue &object() const { return m_object; }

private:
    const JsonValue *find(const char *key) const;
    const JsonValue &required(const char *key) const;
    /** The member, or null when it is missing or null. */
    const JsonValue *optional(const char *key) const;
    qint64 integerOf(const char *key, const JsonValue &value, const char *expected) const;
    [[noreturn]] void wrongType(const char *key, const char *expected, const JsonValue &value) const;

    const JsonValue &m_object;
    QString m_what;
};

} // namespace quillbay
