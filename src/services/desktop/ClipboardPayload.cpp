#include "services/desktop/ClipboardPayload.h"

#include "platform/Exception.h"
#include "platform/Paths.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace quillbay::ClipboardPayload {

namespace {

constexpr const char *typeKey = "type";
constexpr const char *filesKey = "files";

// The payload's "type" when it is a string, else empty.
std::string typeOf(const JsonValue &payload)
{
    if (!payload.is_object()) {
        return {};
    }
    const auto type = payload.find(typeKey);
    return type != payload.end() && type->is_string() ? type->get<std::string>() : std::string();
}

bool isOwnPayload(const JsonValue &json)
{
    const std::string type = typeOf(json);
    return type == "file" || type == "multiple_files";
}

// The text as UTF-8, or none when it is beyond anything the clipboard should hold.
std::optional<QByteArray> boundedUtf8(const QString &text)
{
    // A UTF-16 unit never becomes less than one UTF-8 byte: the cheap test first.
    if (text.isEmpty() || text.size() > MaxJsonBytes) {
        return std::nullopt;
    }
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > MaxJsonBytes) {
        return std::nullopt;
    }
    return bytes;
}

// The own payload the text holds, or none (not JSON, too deep, not an object, another type).
std::optional<JsonValue> ownPayload(const QByteArray &bytes)
{
    try {
        JsonValue json = parseJson(bytes);
        if (isOwnPayload(json)) {
            return json;
        }
    } catch (const Exception &) {
        // Not JSON: the text may still list paths.
    }
    return std::nullopt;
}

QStringList linesOf(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    QStringList lines;
    for (const QString &line : text.split(breaks)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            lines << trimmed;
        }
    }
    return lines;
}

// A file URI names a local file only when it has no host (or names this machine): its local
// path then, the empty text for any other file URI, none for a line that is no file URI.
std::optional<QString> localFileOfUri(const QString &line)
{
    if (!line.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    const QUrl url(line);
    const QString host = url.host();
    if (!url.isValid() || !url.isLocalFile() || !(host.isEmpty() || host == QLatin1String("localhost"))) {
        return QString();
    }
    QUrl withoutHost = url;
    withoutHost.setHost(QString());
    return QDir::toNativeSeparators(withoutHost.toLocalFile());
}

// Only the text is looked at; whether the path exists is the paste's business.
bool isValidFilePath(const QString &line)
{
    if (line.isEmpty()) {
        return false;
    }
    if (line.startsWith(QLatin1String("http://")) || line.startsWith(QLatin1String("https://"))
        || line.startsWith(QLatin1String("ftp://"))) {
        return false;
    }
    if (const std::optional<QString> local = localFileOfUri(line)) {
        return !local->isEmpty();
    }
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:\\\\"));
    if (drive.match(line).hasMatch() || line.startsWith(QLatin1String("\\\\"))) {
        return true;
    }
    // An absolute path of this platform, where paths do not start with a drive letter.
    if (Paths::separator() == QLatin1String("/") && line.startsWith(QLatin1Char('/')) && line.size() > 1) {
        return true;
    }
    return line.contains(QLatin1Char('\\')) && line.size() > 1;
}

// The last segment of a path; a folder written with a trailing separator ("/home/u/Notes/")
// is named by the segment before it.
QString nameOf(const QString &path)
{
    const QString separator = Paths::separator();
    QString trimmed = path;
    while (trimmed.size() > separator.size() && trimmed.endsWith(separator)) {
        trimmed.chop(separator.size());
    }
    return Paths::lastSegment(trimmed);
}

JsonValue systemFilesOf(const QStringList &lines)
{
    JsonValue files = JsonValue::array();
    for (const QString &line : lines) {
        if (!isValidFilePath(line)) {
            continue;
        }
        const QString path = localFileOfUri(line).value_or(line);
        files.push_back({ { "path", toStd(path) }, { "name", toStd(nameOf(path)) }, { "isDirectory", false } });
    }
    return files;
}

} // namespace

bool hasFileData(const QString &text)
{
    try {
        const std::optional<QByteArray> bytes = boundedUtf8(text);
        if (!bytes) {
            return false;
        }
        if (ownPayload(*bytes)) {
            return true;
        }
        const QStringList lines = linesOf(text);
        return std::any_of(lines.cbegin(), lines.cend(), isValidFilePath);
    } catch (...) {
        return false;
    }
}

std::optional<JsonValue> fromText(const QString &text)
{
    try {
        const std::optional<QByteArray> bytes = boundedUtf8(text);
        if (!bytes) {
            return std::nullopt;
        }
        if (std::optional<JsonValue> payload = ownPayload(*bytes)) {
            return payload;
        }
        JsonValue files = systemFilesOf(linesOf(text));
        if (files.empty()) {
            return std::nullopt;
        }
        JsonValue payload = JsonValue::object();
        payload[typeKey] = "system_files";
        payload[filesKey] = std::move(files);
        return payload;
    } catch (...) {
        return std::nullopt;
    }
}

std::vector<JsonValue> entriesOf(const std::optional<JsonValue> &payload)
{
    if (!payload) {
        return {};
    }
    const std::string type = typeOf(*payload);
    if (type == "file") {
        return { *payload };
    }
    if (type != "multiple_files" && type != "system_files") {
        return {};
    }
    const auto files = payload->find(filesKey);
    if (files == payload->end() || !files->is_array()) {
        return {};
    }
    std::vector<JsonValue> entries;
    entries.reserve(files->size());
    for (const JsonValue &entry : *files) {
        if (!entry.is_object()) {
            // The type only: the entry itself may be anything, of any size.
            throw Exception(ErrorKind::InvalidInput,
                QStringLiteral("Invalid clipboard data: entry %1 of files must be an object, not %2")
                    .arg(entries.size() + 1)
                    .arg(jsonTypeName(entry)));
        }
        entries.push_back(entry);
    }
    return entries;
}

} // namespace quillbay::ClipboardPayload
