#include "services/desktop/ClipboardService.h"

#include "platform/Exception.h"
#include "platform/Paths.h"
#include "utils/TimeFormat.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace quillbay {

namespace {

constexpr const char *typeKey = "type";
constexpr const char *filesKey = "files";

bool isOwnPayload(const Json &json)
{
    if (!json.is_object()) {
        return false;
    }
    const auto type = json.find(typeKey);
    return type != json.end() && type->is_string() && (*type == "file" || *type == "multiple_files");
}

// A file URI names a local file only when it has no host (or names this machine).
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

// QFileInfo keeps modification times to the millisecond; the microseconds below it come from
// the file system. 0 when they cannot be read.
int subMillisecondMicroseconds(const QString &path)
{
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(std::filesystem::path(path.toStdU16String()), error);
    if (error) {
        return 0;
    }
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(modified.time_since_epoch()).count();
    return static_cast<int>((micros % 1000 + 1000) % 1000);
}

} // namespace

ClipboardService &ClipboardService::instance()
{
    static ClipboardService service;
    return service;
}

void ClipboardService::copyFile(const QString &entity)
{
    try {
        const QFileInfo info(entity);
        if (!info.exists()) {
            throw Exception(ErrorKind::InvalidInput, QStringLiteral("Cannot read %1: no such file or folder").arg(entity));
        }
        const QDateTime modified = info.lastModified();
        if (!modified.isValid()) {
            throw Exception(ErrorKind::InvalidInput, QStringLiteral("Cannot read the modification time of %1").arg(entity));
        }
        Json payload = Json::object();
        payload["type"] = "file";
        payload["path"] = toStd(entity);
        payload["name"] = toStd(Paths::lastSegment(entity));
        payload["isDirectory"] = info.isDir();
        if (info.isFile()) {
            payload["size"] = info.size();
        } else {
            payload["size"] = nullptr;
        }
        payload["modified"] = toStd(TimeFormat::hashFileTime(modified, subMillisecondMicroseconds(entity)));

        QClipboard *clipboard = qGuiApp != nullptr ? QGuiApplication::clipboard() : nullptr;
        if (clipboard == nullptr) {
            throw Exception(ErrorKind::InvalidInput, QStringLiteral("The clipboard is not available"));
        }
        clipboard->setText(QString::fromUtf8(dumpJson(payload)));
    } catch (const std::exception &error) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Failed to copy file to clipboard: %1").arg(errorText(error)));
    }
}

bool ClipboardService::hasFileData() const
{
    try {
        const QString text = clipboardText();
        if (text.isEmpty()) {
            return false;
        }
        try {
            if (isOwnPayload(parseJson(text.toUtf8()))) {
                return true;
            }
        } catch (const Exception &) {
            // Not JSON: the text may still list paths.
        }
        const QStringList lines = _lines(text);
        return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) { return _isValidFilePath(line); });
    } catch (...) {
        return false;
    }
}

std::optional<Json> ClipboardService::getFileData() const
{
    try {
        return _payloadFromText(clipboardText());
    } catch (...) {
        return std::nullopt;
    }
}

std::vector<Json> ClipboardService::getMultipleFilesData() const
{
    return entriesOf(getFileData());
}

std::vector<Json> ClipboardService::entriesOf(const std::optional<Json> &payload)
{
    if (!payload || !payload->is_object()) {
        return {};
    }
    const Json type = payload->value(typeKey, Json());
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
    std::vector<Json> entries;
    for (const Json &entry : *files) {
        if (!entry.is_object()) {
            throw Exception(ErrorKind::InvalidInput, 
                QStringLiteral("A clipboard entry is not an object: %1").arg(QString::fromUtf8(dumpJson(entry))));
        }
        entries.push_back(entry);
    }
    return entries;
}

QString ClipboardService::clipboardText()
{
    if (qGuiApp == nullptr) {
        return QString();
    }
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->text() : QString();
}

std::optional<Json> ClipboardService::_payloadFromText(const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    try {
        Json json = parseJson(text.toUtf8());
        if (isOwnPayload(json)) {
            return json;
        }
    } catch (const Exception &) {
        // Not JSON: read it as a list of paths.
    }
    Json files = Json::array();
    for (const QString &line : _lines(text)) {
        if (!_isValidFilePath(line)) {
            continue;
        }
        const QString path = _localPath(line);
        Json entry = Json::object();
        entry["path"] = toStd(path);
        entry["name"] = toStd(Paths::lastSegment(path));
        entry["isDirectory"] = false;
        files.push_back(std::move(entry));
    }
    if (files.empty()) {
        return std::nullopt;
    }
    Json payload = Json::object();
    payload["type"] = "system_files";
    payload["files"] = std::move(files);
    return payload;
}

QStringList ClipboardService::_lines(const QString &text)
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

bool ClipboardService::_isValidFilePath(const QString &line)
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

QString ClipboardService::_localPath(const QString &line)
{
    return localFileOfUri(line).value_or(line);
}

} // namespace quillbay
