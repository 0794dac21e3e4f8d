#include "ListingCodec.h"

#include "Crypto.h"
#include "ServerError.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

namespace quillbayserver {

namespace {

/** The code point at i, advancing i past it; a byte that begins no sequence stands for itself. */
char32_t nextCodePoint(const std::string &text, size_t &i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= text.size()) {
        ++i;
        return lead;
    }
    char32_t point = lead & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += extra + 1;
    return point;
}

/** Where a code point sorts in UTF-16: U+E000 to U+FFFF come after the surrogate pairs. */
char32_t utf16Rank(char32_t point)
{
    return point >= 0xE000 && point <= 0xFFFF ? point + 0x110000 : point;
}

} // namespace

bool listingPathLess(const std::string &a, const std::string &b)
{
    size_t i = 0;
    size_t k = 0;
    while (i < a.size() && k < b.size()) {
        const char32_t left = utf16Rank(nextCodePoint(a, i));
        const char32_t right = utf16Rank(nextCodePoint(b, k));
        if (left != right) {
            return left < right;
        }
    }
    return i >= a.size() && k < b.size();
}

std::string listingJson(const std::vector<ListingEntry> &entries)
{
    auto array = nlohmann::ordered_json::array();
    for (const auto &entry : entries) {
        nlohmann::ordered_json item;
        item["modified"] = formatListingTime(entry.modified);
        item["path"] = entry.path;
        item["size"] = entry.size;
        item["type"] = entry.isFile ? "file" : "directory";
        array.push_back(std::move(item));
    }
    // Names on disk that are not UTF-8 (put there by hand) must not stop the whole listing.
    return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string gzipCompress(const std::string &bytes)
{
    z_stream stream {};
    // 16 + MAX_WBITS asks zlib for the gzip wrapper instead of the zlib one.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw ServerError(500, "Cannot start gzip compression");
    }
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw ServerError(500, "gzip compression failed");
    }
    return out;
}

std::string encodeServerListing(const std::vector<ListingEntry> &entries)
{
    return base64Encode(gzipCompress(listingJson(entries)));
}

} // namespace quillbayserver
