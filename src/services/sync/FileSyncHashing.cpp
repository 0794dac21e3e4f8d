// Listings of a workspace and its hash file.

#include "services/sync/FileSyncService.h"
#include "services/sync/WorkspaceListing.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "utils/Json.h"

#include <QFileInfo>
#include <QVariantList>

#include <chrono>

namespace quillbay {

namespace {

const QString ConfigFolderName = QStringLiteral(".config");

[[noreturn]] void throwWorkspaceNotFound(const QString &workspaceName)
{
    throw Exception(ErrorKind::FileSystem, QStringLiteral("Workspace directory not found: %1").arg(workspaceName));
}

QString hashFilePath(const QString &workspaceFolder)
{
    return Paths::join(Paths::join(workspaceFolder, ConfigFolderName), QLatin1String(WorkspaceListings::HashFileName));
}

// Blocking: the walk of a workspace that may hold many thousands of entries.
WorkspaceListing collectBlocking(const QString &folder, const QString &workspaceName, bool withSize)
{
    // A folder that was named but is gone would list as empty, as if everything in it had been
    // deleted here.
    if (!QFileInfo(folder).isDir()) {
        throwWorkspaceNotFound(workspaceName);
    }
    return WorkspaceListings::collect(folder, withSize);
}

QVariant toVariant(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::value_t::string:
        return fromStd(value.get<std::string>());
    case JsonValue::value_t::boolean:
        return value.get<bool>();
    case JsonValue::value_t::number_integer:
        return QVariant::fromValue(value.get<qint64>());
    case JsonValue::value_t::number_unsigned:
        return QVariant::fromValue(value.get<quint64>());
    case JsonValue::value_t::number_float:
        return value.get<double>();
    case JsonValue::value_t::array: {
        QVariantList list;
        for (const JsonValue &item : value) {
            list.append(toVariant(item));
        }
        return list;
    }
    case JsonValue::value_t::object: {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it) {
            map.insert(fromStd(it.key()), toVariant(it.value()));
        }
        return map;
    }
    default:
        return {};
    }
}

// The form of hash files that held nothing but the hash text.
QVariantMap legacyHashData(const QByteArray &content, const QString &workspaceName)
{
    return QVariantMap { { QStringLiteral("hash"), QString::fromUtf8(content).trimmed() },
        { QStringLiteral("workspaceName"), workspaceName },
        { QStringLiteral("generatedAt"), QStringLiteral("unknown") },
        { QStringLiteral("version"), QStringLiteral("legacy") } };
}

} // namespace

QCoro::Task<WorkspaceListing> FileSyncService::_collectWorkspaceMetadata(QString workspaceName)
{
    const std::optional<QString> folder = getWorkspaceDirectory(workspaceName);
    if (!folder) {
        throwWorkspaceNotFound(workspaceName);
    }
    const auto work = [path = *folder, workspaceName] { return collectBlocking(path, workspaceName, false); };
    co_return co_await runInBackground(work);
}

QCoro::Task<WorkspaceListing> FileSyncService::_collectWorkspaceMetadataWithSize(QString workspaceName)
{
    const std::optional<QString> folder = getWorkspaceDirectory(workspaceName);
    if (!folder) {
        throwWorkspaceNotFound(workspaceName);
    }
    const auto work = [path = *folder, workspaceName] { return collectBlocking(path, workspaceName, true); };
    co_return co_await runInBackground(work);
}

QCoro::Task<QString> FileSyncService::generateWorkspaceHash(QString workspaceName)
{
    try {
        const WorkspaceListing listing = co_await _collectWorkspaceMetadata(workspaceName);
        const auto encode = [listing] { return WorkspaceListings::encodeMetadata(listing); };
        co_return co_await runInBackground(encode);
    } catch (const std::exception &error) {
        Console::log(
            QStringLiteral("Error in generating workspace hash for %1: %2").arg(workspaceName, errorText(error)));
        throw;
    }
}

QCoro::Task<void> FileSyncService::updateWorkspaceHash(QString workspaceName)
{
    co_await _generateAndSaveWorkspaceHash(workspaceName);
}

QCoro::Task<void> FileSyncService::_generateAndSaveWorkspaceHash(QString workspaceName)
{
    try {
        const QString hash = co_await generateWorkspaceHash(workspaceName);
        const std::optional<QString> folder = getWorkspaceDirectory(workspaceName);
        if (!folder) {
            throwWorkspaceNotFound(workspaceName);
        }
        // QDateTime keeps milliseconds; the hash-file time carries the microseconds as well.
        const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
        const qint64 microsecondsSinceEpoch = now.time_since_epoch().count();
        const QDateTime generatedAt = QDateTime::fromMSecsSinceEpoch(microsecondsSinceEpoch / 1000);
        const QByteArray text = WorkspaceListings::encodeHashFile(
            hash, workspaceName, generatedAt, static_cast<int>(microsecondsSinceEpoch % 1000));
        const auto write = [configFolder = Paths::join(*folder, ConfigFolderName), file = hashFilePath(*folder), text] {
            createFolderWithParents(configFolder);
            // Never a hash file that getWorkspaceHashData would refuse to read.
            requireReadableSize(text, WorkspaceListings::MaxHashFileBytes, file);
            writeFileAtomically(file, text);
        };
        co_await runInBackground(write);
        Console::log(QStringLiteral("Generated and saved workspace hash for %1").arg(workspaceName));
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error saving workspace hash for %1: %2").arg(workspaceName, errorText(error)));
        throw;
    }
}

std::optional<QVariantMap> FileSyncService::getWorkspaceHashData(const QString &workspaceName)
{
    const std::optional<QString> folder = getWorkspaceDirectory(workspaceName);
    if (!folder) {
        return std::nullopt;
    }
    const QString path = hashFilePath(*folder);
    QByteArray content;
    try {
        if (entryKind(path) == EntryKind::Missing) {
            return std::nullopt;
        }
        const qint64 size = QFileInfo(path).size();
        if (size > WorkspaceListings::MaxHashFileBytes) {
            throw Exception(
                ErrorKind::InvalidInput, QStringLiteral("%1 is too large to read (%2 bytes)").arg(path).arg(size));
        }
        content = readWholeFile(path);
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error reading workspace file for %1: %2").arg(workspaceName, errorText(error)));
        return std::nullopt;
    }
    try {
        const JsonValue document = parseJson(content, WorkspaceListings::MaxHashFileBytes);
        if (document.is_object()) {
            return toVariant(document).toMap();
        }
    } catch (const Exception &) {
        // Not JSON: an older hash file that held only the hash text.
    }
    return legacyHashData(content, workspaceName);
}

} // namespace quillbay
