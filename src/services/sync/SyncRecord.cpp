#include "services/sync/SyncRecord.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/sync/WorkspaceListing.h"
#include "utils/Json.h"
#include "utils/JsonReader.h"

#include <QFileInfo>

namespace quillbay {

namespace {

// A record names every path of the workspace once, some 100 bytes each: a million entries
// fit, while a hostile file cannot make the reader hold much more than that.
constexpr qsizetype MaxSyncRecordBytes = 128 * 1024 * 1024;
constexpr int RecordVersion = 1;

const QString DirectoryType = QStringLiteral("directory");
const QString FileType = QStringLiteral("file");

QString belowPrefix(const QString &path)
{
    return path + QLatin1Char('/');
}

} // namespace

QString SyncRecord::filePath(const QString &workspaceFolder)
{
    return Paths::join(Paths::join(workspaceFolder, QStringLiteral(".config")),
        QString::fromLatin1(WorkspaceListings::SyncRecordFileName));
}

SyncRecord SyncRecord::load(const QString &workspaceFolder, const QString &workspaceName)
{
    const QString path = filePath(workspaceFolder);
    if (!pathTaken(path)) {
        return {};
    }
    try {
        if (!isRegularFile(path)) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("%1 is not a regular file").arg(path));
        }
        // Refused before it is read, like every JSON file of ours that outgrows its reader.
        if (const qint64 size = QFileInfo(path).size(); size > MaxSyncRecordBytes) {
            throw Exception(
                ErrorKind::InvalidInput, QStringLiteral("%1 is too large to read (%2 bytes)").arg(path).arg(size));
        }
        return fromJson(readWholeFile(path));
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Sync record of workspace %1 cannot be used, comparing without it: %2")
                         .arg(workspaceName, errorText(error)));
        return {};
    }
}

void SyncRecord::save(const QString &workspaceFolder) const
{
    const QString path = filePath(workspaceFolder);
    createFolderWithParents(Paths::parentOf(path));
    const QByteArray bytes = toJson();
    requireReadableSize(bytes, MaxSyncRecordBytes, QStringLiteral("The sync record"));
    writeFileAtomically(path, bytes);
}

QByteArray SyncRecord::toJson() const
{
    Json entries = Json::array();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        Json entry = Json::object();
        entry["path"] = toStd(it.key());
        entry["type"] = toStd(it->type);
        entry["modified"] = toStd(it->modified);
        entries.push_back(std::move(entry));
    }
    Json root = Json::object();
    root["version"] = RecordVersion;
    root["entries"] = std::move(entries);
    return dumpJson(root);
}

SyncRecord SyncRecord::fromJson(const QByteArray &json)
{
    const QString what = QStringLiteral("sync record");
    const JsonValue root = parseJson(json, MaxSyncRecordBytes);
    const JsonReader reader(root, what);
    if (reader.integer("version") != RecordVersion) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid sync record: unknown version"));
    }
    SyncRecord record;
    for (const JsonValue &item : reader.list("entries")) {
        const JsonReader entry(item, what);
        const QString type = entry.text("type");
        if (type != FileType && type != DirectoryType) {
            throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid sync record: unknown type of entry"));
        }
        const QString path = entry.text("path");
        if (path.isEmpty()) {
            throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid sync record: an entry without a path"));
        }
        record.m_entries.insert(path, Entry { type, entry.optionalText("modified") });
    }
    return record;
}

void SyncRecord::apply(const ConfirmedChange &change)
{
    switch (change.kind) {
    case ConfirmedChange::Kind::Uploaded:
    case ConfirmedChange::Kind::Downloaded:
        set(change.path, FileType, change.modified);
        break;
    case ConfirmedChange::Kind::FolderCreated:
        set(change.path, DirectoryType, QString());
        break;
    case ConfirmedChange::Kind::Renamed:
        moveWithin(change.path, change.newPath);
        break;
    case ConfirmedChange::Kind::Deleted:
        removeWithin(change.path);
        break;
    }
}

void SyncRecord::set(const QString &path, const QString &type, const QString &modified)
{
    if (path.isEmpty()) {
        return;
    }
    const bool folder = type != FileType;
    // Something recorded below a path that is now a file went with the folder it replaced.
    if (!folder) {
        removeWithin(path);
    }
    m_entries.insert(path, Entry { folder ? DirectoryType : FileType, folder ? QString() : modified });
    // The server keeps a file only inside its folders, so they are agreed on as well.
    for (qsizetype slash = path.lastIndexOf(QLatin1Char('/')); slash > 0;
         slash = path.lastIndexOf(QLatin1Char('/'), slash - 1)) {
        const QString folderPath = path.left(slash);
        const auto existing = m_entries.constFind(folderPath);
        if (existing != m_entries.cend() && existing->isDirectory()) {
            break;
        }
        m_entries.insert(folderPath, Entry { DirectoryType, QString() });
    }
}

void SyncRecord::removeWithin(const QString &path)
{
    m_entries.remove(path);
    const QString prefix = belowPrefix(path);
    auto it = m_entries.lowerBound(prefix);
    while (it != m_entries.end() && it.key().startsWith(prefix)) {
        it = m_entries.erase(it);
    }
}

void SyncRecord::moveWithin(const QString &path, const QString &newPath)
{
    if (path == newPath || path.isEmpty() || newPath.isEmpty()) {
        return;
    }
    QList<QPair<QString, Entry>> moved;
    if (const auto self = m_entries.constFind(path); self != m_entries.cend()) {
        moved.append({ newPath, *self });
    }
    const QString prefix = belowPrefix(path);
    for (auto it = m_entries.lowerBound(prefix); it != m_entries.end() && it.key().startsWith(prefix); ++it) {
        moved.append({ belowPrefix(newPath) + it.key().mid(prefix.size()), *it });
    }
    removeWithin(path);
    removeWithin(newPath);
    for (const auto &[movedPath, entry] : moved) {
        m_entries.insert(movedPath, entry);
    }
}

std::optional<SyncRecord::Entry> SyncRecord::find(const QString &path) const
{
    const auto it = m_entries.constFind(path);
    if (it == m_entries.cend()) {
        return std::nullopt;
    }
    return *it;
}

bool SyncRecord::knowsWithin(const QString &path) const
{
    if (m_entries.contains(path)) {
        return true;
    }
    const QString prefix = belowPrefix(path);
    const auto it = m_entries.lowerBound(prefix);
    return it != m_entries.cend() && it.key().startsWith(prefix);
}

} // namespace quillbay
