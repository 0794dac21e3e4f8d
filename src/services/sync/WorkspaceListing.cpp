#include "services/sync/WorkspaceListing.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "utils/Json.h"
#include "utils/JsonReader.h"
#include "utils/TimeFormat.h"

#include <QDirIterator>
#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <array>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace quillbay::WorkspaceListings {

namespace {

const QString FileType = QStringLiteral("file");
const QString DirectoryType = QStringLiteral("directory");

// Editors' swap files and the temporary files of transfers and of other programs.
bool hasIgnoredExtension(const QString &name)
{
    static const std::array<QLatin1String, 4> extensions { QLatin1String(".tmp"), QLatin1String(".temp"),
        QLatin1String(".swp"), QLatin1String(".swo") };
    const QString extension = Paths::extension(name).toLower();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

bool hasIgnoredName(const QString &name)
{
    static const std::array<QLatin1String, 6> names { QLatin1String(".git"), QLatin1String("node_modules"),
        QLatin1String(".vscode"), QLatin1String(".idea"), QLatin1String(HashFileName),
        QLatin1String(SyncRecordFileName) };
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Anywhere in the path, case-sensitive: this also leaves out ".github" and ".gitignore".
bool containsIgnoredPart(const QString &path)
{
    static const std::array<QLatin1String, 4> parts { QLatin1String(".git"), QLatin1String("node_modules"),
        QLatin1String(".vscode"), QLatin1String(".idea") };
    return std::any_of(parts.begin(), parts.end(), [&path](QLatin1String part) { return path.contains(part); });
}

QString withoutTrailingSeparators(const QString &folder)
{
    QString result = folder;
    while (result.size() > 1 && result.endsWith(Paths::separator())) {
        result.chop(Paths::separator().size());
    }
    return result;
}

QString listingPath(const QString &relative)
{
    // Only the platform's separator divides parts: on Linux a backslash is part of a name.
    return Paths::separator() == QLatin1String("/")
        ? relative
        : QString(relative).replace(Paths::separator(), QStringLiteral("/"));
}

// The modification time of the link itself, for links that lead to no file: what they point at
// is not listed, so its time (or the lack of one) says nothing about the entry.
QDateTime linkTime(const QFileInfo &entry)
{
#ifdef Q_OS_UNIX
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(entry.filePath()).constData(), &status) == 0) {
        return QDateTime::fromMSecsSinceEpoch(
            static_cast<qint64>(status.st_mtim.tv_sec) * 1000 + static_cast<qint64>(status.st_mtim.tv_nsec) / 1000000);
    }
#endif
    return entry.lastModified();
}

ListingEntry entryFor(const QFileInfo &info, const QString &relative, bool withSize)
{
    ListingEntry entry;
    entry.path = listingPath(relative);
    // isFile looks through links: a link to a regular file is listed as that file, whose bytes
    // an upload reads. Folders, links to folders, links that lead nowhere, pipes, sockets and
    // devices are all "directory".
    const bool regularFile = info.isFile();
    entry.type = regularFile ? FileType : DirectoryType;
    const QDateTime modified = info.isSymLink() && !regularFile ? linkTime(info) : info.lastModified();
    entry.modified = TimeFormat::listingTime(modified);
    if (withSize) {
        entry.size = regularFile ? info.size() : 0;
    }
    return entry;
}

[[noreturn]] void refuse(const QString &what, const QString &reason)
{
    throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid %1: %2").arg(what, reason));
}

// What every listing text holds once it is plain JSON: an array of entry objects.
WorkspaceListing listingFromJson(const QByteArray &json, const QString &what)
{
    const JsonValue document = parseJson(json, MaxListingBytes);
    if (!document.is_array()) {
        refuse(what, QStringLiteral("expected a JSON array, not %1").arg(jsonTypeName(document)));
    }
    const QString entryWhat = what + QStringLiteral(" entry");
    WorkspaceListing listing;
    listing.reserve(static_cast<qsizetype>(document.size()));
    for (const JsonValue &item : document) {
        const JsonReader reader(item, entryWhat);
        ListingEntry entry;
        entry.path = reader.text("path");
        entry.type = reader.text("type");
        entry.modified = reader.text("modified");
        if (reader.contains("size")) {
            entry.size = reader.nullableInteger("size");
        }
        listing.append(std::move(entry));
    }
    return listing;
}

QByteArray fromStrictBase64(const QString &text, const QString &what)
{
    // A text that could not decode within the bound is refused before it is decoded at all.
    if (text.size() > MaxHashFileBytes) {
        refuse(what, QStringLiteral("the text is too large (%1 characters)").arg(text.size()));
    }
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        refuse(what, QStringLiteral("not base64"));
    }
    return decoded.decoded;
}

// gzip, bounded: a few kilobytes can unpack to gigabytes, so unpacking stops at the bound.
QByteArray gunzipBounded(const QByteArray &compressed, qsizetype maxBytes, const QString &what)
{
    z_stream stream {};
    // 16 + MAX_WBITS: the gzip wrapper, not the zlib one.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        throw Exception(ErrorKind::Internal, QStringLiteral("Cannot start gzip decompression"));
    }
    struct End
    {
        z_stream *stream;
        ~End() { inflateEnd(stream); }
    } end { &stream };

    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    QByteArray out;
    constexpr qsizetype chunk = 256 * 1024;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (out.size() >= maxBytes + 1) {
            refuse(what, QStringLiteral("larger than %1 bytes once unpacked").arg(maxBytes));
        }
        const qsizetype start = out.size();
        // One byte beyond the bound is enough to know that the bound is passed.
        const qsizetype room = std::min(chunk, maxBytes + 1 - start);
        out.resize(start + room);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + start);
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(start + room - static_cast<qsizetype>(stream.avail_out));
        if (result == Z_BUF_ERROR && stream.avail_in == 0) {
            refuse(what, QStringLiteral("the gzip data ends too early"));
        }
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            refuse(what, QStringLiteral("not gzip data"));
        }
    }
    if (out.size() > maxBytes) {
        refuse(what, QStringLiteral("larger than %1 bytes once unpacked").arg(maxBytes));
    }
    return out;
}

} // namespace

bool shouldIgnorePath(const QString &fullPath)
{
    const QString name = Paths::lastSegment(fullPath);
    return hasIgnoredExtension(name) || hasIgnoredName(name) || containsIgnoredPart(fullPath);
}

bool shouldIgnoreInWorkspace(const QString &workspaceFolder, const QString &fullPath)
{
    const QString folder = withoutTrailingSeparators(workspaceFolder);
    const QString prefix = folder + Paths::separator();
    return shouldIgnorePath(fullPath.startsWith(prefix) ? fullPath.mid(prefix.size()) : fullPath);
}

WorkspaceListing collect(const QString &workspaceFolder, bool withSize)
{
    const QString root = withoutTrailingSeparators(workspaceFolder);
    const QFileInfo rootInfo(root);
    if (!rootInfo.isDir()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("%1 is not an existing folder").arg(root));
    }
    requireListableFolder(rootInfo);
    const qsizetype prefixLength = root.size() + Paths::separator().size();

    WorkspaceListing listing;
    // Without FollowSymlinks: a link to a folder elsewhere must not bring that folder's files
    // into the workspace's listing (and from there to the server).
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = info.filePath().mid(prefixLength);
        const bool isRealFolder = info.isDir() && !info.isSymLink();
        // The iterator passes over a folder it cannot open without a word; the listing would then
        // look as if its files were deleted here. Inside an ignored folder nothing is listed anyway.
        if (isRealFolder && !containsIgnoredPart(relative)) {
            requireListableFolder(info);
        }
        // An ignored folder is not pruned: its entries are tested one by one.
        if (shouldIgnorePath(relative)) {
            continue;
        }
        listing.append(entryFor(info, relative, withSize));
    }
    sortByPath(listing);
    return listing;
}

void sortByPath(WorkspaceListing &listing)
{
    // QString compares UTF-16 code units, and a prefix sorts before its longer texts.
    std::sort(
        listing.begin(), listing.end(), [](const ListingEntry &a, const ListingEntry &b) { return a.path < b.path; });
}

QString encodeMetadata(const WorkspaceListing &listing)
{
    WorkspaceListing sorted = listing;
    sortByPath(sorted);
    Json array = Json::array();
    for (const ListingEntry &entry : sorted) {
        // Keys in ascending order; the hash is compared as text, so the order is part of it.
        Json item;
        item["modified"] = toStd(entry.modified);
        item["path"] = toStd(entry.path);
        if (entry.size) {
            item["size"] = *entry.size;
        }
        item["type"] = toStd(entry.type);
        array.push_back(std::move(item));
    }
    const QByteArray json = dumpJson(array);
    if (json.size() > MaxListingBytes) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("The workspace listing is too large (%1 bytes of JSON, at most %2 can be read back)")
                .arg(json.size())
                .arg(MaxListingBytes));
    }
    return QString::fromLatin1(json.toBase64());
}

WorkspaceListing decodeMetadata(const QString &hash)
{
    try {
        const QString what = QStringLiteral("workspace hash");
        return listingFromJson(fromStrictBase64(hash, what), what);
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error decoding metadata: %1").arg(errorText(error)));
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Failed to decode metadata: %1").arg(errorText(error)));
    }
}

WorkspaceListing decompressJson(const QString &serverText)
{
    const QString what = QStringLiteral("server listing");
    const QByteArray compressed = fromStrictBase64(serverText, what);
    return listingFromJson(gunzipBounded(compressed, MaxListingBytes, what), what);
}

QByteArray encodeHashFile(
    const QString &hash, const QString &workspaceName, const QDateTime &generatedAt, int microseconds)
{
    Json json;
    json["hash"] = toStd(hash);
    json["workspaceName"] = toStd(workspaceName);
    json["generatedAt"] = toStd(TimeFormat::hashFileTime(generatedAt, microseconds));
    json["version"] = "1.0";
    return dumpJson(json);
}

} // namespace quillbay::WorkspaceListings
