#include "utils/Json.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"

#include <QFileInfo>

namespace quillbay {

namespace {

// Throws when arrays and objects nest deeper than MaxJsonDepth. Only brackets outside strings
// count; whether the text is otherwise JSON is the parser's business.
void checkDepth(const QByteArray &bytes)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxJsonDepth) {
                throw Exception(ErrorKind::InvalidInput,
                    QStringLiteral("Not valid JSON: nested deeper than %1 levels at byte %2")
                        .arg(MaxJsonDepth)
                        .arg(i + 1));
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

} // namespace

std::string toStd(const QString &text)
{
    return text.toStdString();
}

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

JsonValue parseJson(const QByteArray &bytes, qsizetype maxBytes)
{
    if (bytes.size() > maxBytes) {
        throw Exception(
            ErrorKind::InvalidInput, QStringLiteral("The JSON text is too large to read (%1 bytes)").arg(bytes.size()));
    }
    checkDepth(bytes);
    try {
        return JsonValue::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const JsonValue::parse_error &error) {
        // The library's byte counts from 1 and points just past the fault; at the end of the
        // input it is one past the last byte.
        if (bytes.trimmed().isEmpty()) {
            throw Exception(ErrorKind::InvalidInput, QStringLiteral("Not valid JSON: the text is empty"));
        }
        throw Exception(
            ErrorKind::InvalidInput, QStringLiteral("Not valid JSON: syntax error at byte %1").arg(error.byte));
    } catch (const JsonValue::out_of_range &) {
        // The only range error of parsing: a number beyond what a double holds.
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Not valid JSON: a number is too large"));
    } catch (const JsonValue::exception &) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Not valid JSON"));
    }
}

QByteArray dumpJson(const Json &json)
{
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void requireReadableSize(const QByteArray &bytes, qsizetype maxBytes, const QString &what)
{
    if (bytes.size() > maxBytes) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("%1 is too large to save (%2 bytes, at most %3 can be read back)")
                .arg(what)
                .arg(bytes.size())
                .arg(maxBytes));
    }
}

JsonValue readJsonFile(const QString &path, qsizetype maxBytes)
{
    const qint64 size = QFileInfo(path).size();
    if (size > maxBytes) {
        throw Exception(
            ErrorKind::InvalidInput, QStringLiteral("%1 is too large to read (%2 bytes)").arg(path).arg(size));
    }
    return parseJson(readWholeFile(path), maxBytes);
}

void writeJsonFile(const QString &path, const Json &json, qsizetype maxBytes)
{
    const QByteArray bytes = dumpJson(json);
    requireReadableSize(bytes, maxBytes, path);
    writeFileAtomically(path, bytes);
}

QString jsonTypeName(const JsonValue &value)
{
    return QLatin1String(value.type_name());
}

} // namespace quillbay
