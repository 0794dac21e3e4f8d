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

} // namespace quillbayserver
