#pragma once

#include "ContentStore.h"

#include <string>
#include <vector>

namespace quillbayserver {

/**
 * The listing as the client reads it: a compact JSON array of objects with "modified", "path",
 * "size" and "type" ("file" or "directory"), gzip-compressed, then base64.
 */
std::string encodeServerListing(const std::vector<ListingEntry> &entries);
/** The compact JSON array of the listing, before compression. */
std::string listingJson(const std::vector<ListingEntry> &entries);
/** gzip (with its header and trailer) of the bytes. */
std::string gzipCompress(const std::string &bytes);
/**
 * The order of a listing's paths: by UTF-16 code units, as the client orders its own listing.
 * Byte order of UTF-8 differs from it where names mix characters above U+FFFF with U+E000 to
 * U+FFFF. Bytes that are not UTF-8 count one by one.
 */
bool listingPathLess(const std::string &a, const std::string &b);

} // namespace quillbayserver
