#include "ListingCodec.h"

#include "Crypto.h"
#include "ServerError.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

namespace quillbayserver {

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
