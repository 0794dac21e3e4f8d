#include "services/desktop/ClipboardService.h"

#include "platform/Exception.h"
#include "platform/Paths.h"
#include "services/desktop/ClipboardPayload.h"
#include "utils/TimeFormat.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace quillbay {

namespace {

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
}

bool ClipboardService::hasFileData() const
{
    return ClipboardPayload::hasFileData(clipboardText());
}

std::optional<JsonValue> ClipboardService::getFileData() const
{
    return ClipboardPayload::fromText(clipboardText());
}

std::vector<JsonValue> ClipboardService::getMultipleFilesData() const
{
    return ClipboardPayload::entriesOf(getFileData());
}

std::vector<JsonValue> ClipboardService::entriesOf(const std::optional<JsonValue> &payload)
{
    return ClipboardPayload::entriesOf(payload);
}

QString ClipboardService::clipboardText()
{
    if (qGuiApp == nullptr) {
        return QString();
    }
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->text() : QString();
}

} // namespace quillbay
