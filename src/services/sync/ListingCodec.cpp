// The texts of a listing: the local hash (base64 of compact JSON), the server's compressed form,
// and the hash file.

#include "services/sync/WorkspaceListing.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "utils/Json.h"
#include "utils/JsonReader.h"
#include "utils/TimeFormat.h"

#include <zlib.h>

#include <algorithm>

namespace quillbay::WorkspaceListings {

namespace {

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
    try {
        const QByteArray compressed = fromStrictBase64(serverText, what);
        return listingFromJson(gunzipBounded(compressed, MaxListingBytes, what), what);
    } catch (const Exception &error) {
        // The server answered, but not with a listing: not the same as a local file at fault.
        throw Exception(
            error.kind() == ErrorKind::Internal ? ErrorKind::Internal : ErrorKind::ServerAnswer, error.message());
    }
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
