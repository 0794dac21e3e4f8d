#include "utils/JsonReader.h"

#include "platform/Exception.h"

#include <limits>

namespace quillbay {

JsonReader::JsonReader(const JsonValue &object, QString what)
    : m_object(object)
    , m_what(std::move(what))
{
    if (!object.is_object()) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("Invalid %1: expected a JSON object, not %2").arg(m_what, jsonTypeName(object)));
    }
}

bool JsonReader::contains(const char *key) const
{
    return find(key) != nullptr;
}

QString JsonReader::text(const char *key) const
{
    const JsonValue &value = required(key);
    if (!value.is_string()) {
        wrongType(key, "a string", value);
    }
    return fromStd(value.get_ref<const std::string &>());
}

QString JsonReader::optionalText(const char *key) const
{
    const JsonValue *value = optional(key);
    if (value == nullptr) {
        return QString();
    }
    if (!value->is_string()) {
        wrongType(key, "a string", *value);
    }
    return fromStd(value->get_ref<const std::string &>());
}

std::optional<QString> JsonReader::nullableText(const char *key) const
{
    const JsonValue &value = required(key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        wrongType(key, "a string or null", value);
    }
    return fromStd(value.get_ref<const std::string &>());
}

bool JsonReader::boolean(const char *key) const
{
    const JsonValue &value = required(key);
    if (!value.is_boolean()) {
        wrongType(key, "a boolean", value);
    }
    return value.get<bool>();
}

bool JsonReader::optionalBool(const char *key) const
{
    const JsonValue *value = optional(key);
    if (value == nullptr) {
        return false;
    }
    if (!value->is_boolean()) {
        wrongType(key, "a boolean", *value);
    }
    return value->get<bool>();
}

QStringList JsonReader::optionalTextList(const char *key) const
{
    const JsonValue *value = optional(key);
    if (value == nullptr) {
        return QStringList();
    }
    if (!value->is_array()) {
        wrongType(key, "a list", *value);
    }
    QStringList list;
    list.reserve(static_cast<qsizetype>(value->size()));
    for (const JsonValue &element : *value) {
        if (!element.is_string()) {
            throw Exception(ErrorKind::InvalidInput,
                QStringLiteral("Invalid %1: every element of %2 must be a string, not %3")
                    .arg(m_what, QLatin1String(key), jsonTypeName(element)));
        }
        list << fromStd(element.get_ref<const std::string &>());
    }
    return list;
}

quint32 JsonReader::colour(const char *key) const
{
    const JsonValue &value = required(key);
    // Parsed text holds non-negative integers as unsigned, values built in code may hold them signed.
    const bool inRange = value.is_number_unsigned()
        ? value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()
        : value.is_number_integer() && value.get<std::int64_t>() >= 0
            && value.get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max();
    if (!inRange) {
        wrongType(key, "a colour from 0 to 4294967295", value);
    }
    return static_cast<quint32>(value.get<std::uint64_t>());
}

qint64 JsonReader::integer(const char *key) const
{
    return integerOf(key, required(key), "an integer");
}

std::optional<qint64> JsonReader::nullableInteger(const char *key) const
{
    const JsonValue &value = required(key);
    if (value.is_null()) {
        return std::nullopt;
    }
    return integerOf(key, value, "an integer or null");
}

const JsonValue &JsonReader::list(const char *key) const
{
    const JsonValue &value = required(key);
    if (!value.is_array()) {
        wrongType(key, "a list", value);
    }
    return value;
}

JsonReader JsonReader::child(const char *key) const
{
    const JsonValue &value = required(key);
    if (!value.is_object()) {
        wrongType(key, "an object", value);
    }
    return JsonReader(value, m_what);
}

qint64 JsonReader::integerOf(const char *key, const JsonValue &value, const char *expected) const
{
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return static_cast<qint64>(value.get<std::uint64_t>());
        }
    } else if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    wrongType(key, expected, value);
}

const JsonValue *JsonReader::find(const char *key) const
{
    const auto it = m_object.find(key);
    return it == m_object.end() ? nullptr : &*it;
}

const JsonValue &JsonReader::required(const char *key) const
{
    const JsonValue *value = find(key);
    if (value == nullptr) {
        throw Exception(
            ErrorKind::InvalidInput, QStringLiteral("Invalid %1: %2 is missing").arg(m_what, QLatin1String(key)));
    }
    return *value;
}

const JsonValue *JsonReader::optional(const char *key) const
{
    const JsonValue *value = find(key);
    return value == nullptr || value->is_null() ? nullptr : value;
}

void JsonReader::wrongType(const char *key, const char *expected, const JsonValue &value) const
{
    throw Exception(ErrorKind::InvalidInput,
        QStringLiteral("Invalid %1: %2 must be %3, not %4")
            .arg(m_what, QLatin1String(key), QLatin1String(expected), jsonTypeName(value)));
}

} // namespace quillbay
