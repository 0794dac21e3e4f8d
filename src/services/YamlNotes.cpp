#include "services/YamlNotes.h"

#include "platform/Exception.h"

#include <yaml-cpp/yaml.h>

#include <QRegularExpression>

#include <string>

namespace quillbay {

namespace {

YAML::Node parseYaml(const QByteArray &text)
{
    try {
        return YAML::Load(std::string(text.constData(), static_cast<std::size_t>(text.size())));
    } catch (const YAML::Exception &error) {
        // The parser's own reason and where it stopped; never a piece of the text itself.
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("Failed to parse YAML: %1 at line %2, column %3")
                .arg(QString::fromStdString(error.msg))
                .arg(error.mark.line + 1)
                .arg(error.mark.column + 1));
    }
}

bool matches(const QString &pattern, const QString &text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

/**
 * A scalar as the JSON value of its core-schema type. Only the type matters to a note, which
 * reads strings alone, but numbers and booleans keep their value where it is plain.
 */
JsonValue scalarValue(const YAML::Node &node)
{
    const std::string &scalar = node.Scalar();
    // "!" marks a quoted or block scalar, an explicit !!str tag names the string type; both are
    // strings whatever they look like. Only an untagged plain scalar ("?") is resolved.
    if (node.Tag() != "?") {
        return scalar;
    }
    const QString text = QString::fromStdString(scalar);
    if (matches(QStringLiteral("|~|null|Null|NULL"), text)) {
        return nullptr;
    }
    if (matches(QStringLiteral("true|True|TRUE"), text)) {
        return true;
    }
    if (matches(QStringLiteral("false|False|FALSE"), text)) {
        return false;
    }
    if (matches(QStringLiteral("[-+]?[0-9]+|0o[0-7]+|0x[0-9a-fA-F]+"), text)
        || matches(QStringLiteral("[-+]?(\\.[0-9]+|[0-9]+(\\.[0-9]*)?)([eE][-+]?[0-9]+)?"), text)
        || matches(QStringLiteral("[-+]?\\.(inf|Inf|INF)|\\.nan|\\.NaN|\\.NAN"), text)) {
        return text.toDouble();
    }
    return scalar;
}

/** A member's value; a nested sequence or mapping stands as an empty one of its kind. */
JsonValue memberValue(const YAML::Node &node)
{
    switch (node.Type()) {
    case YAML::NodeType::Scalar:
        return scalarValue(node);
    case YAML::NodeType::Sequence:
        return JsonValue::array();
    case YAML::NodeType::Map:
        return JsonValue::object();
    default:
        return nullptr;
    }
}

/** The mapping copied into an object with string keys, as a note's JSON object. */
JsonValue noteObject(const YAML::Node &mapping)
{
    JsonValue object = JsonValue::object();
    for (const auto &member : mapping) {
        const JsonValue key = member.first.IsScalar() ? scalarValue(member.first) : memberValue(member.first);
        if (!key.is_string()) {
            throw Exception(ErrorKind::InvalidInput,
                QStringLiteral("Invalid note: a key must be a string, not %1").arg(jsonTypeName(key)));
        }
        object[key.get<std::string>()] = memberValue(member.second);
    }
    return object;
}

} // namespace

QList<Note> readYamlNotes(const QByteArray &text)
{
    const YAML::Node root = parseYaml(text);
    if (!root.IsSequence()) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("YAML must contain a list of notes"));
    }
    QList<Note> notes;
    for (const auto &item : root) {
        if (!item.IsMap()) {
            throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid YAML format for Note"));
        }
        notes.append(Note::fromJson(noteObject(item)));
    }
    return notes;
}

} // namespace quillbay
