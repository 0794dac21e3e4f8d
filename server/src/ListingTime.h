#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace quillbayserver {

using Clock = std::chrono::system_clock;
using Milliseconds = std::chrono::time_point<Clock, std::chrono::milliseconds>;

/**
 * The listing's time text: local time to the millisecond without a zone, 2024-05-01T09:30:12.345.
 * The client writes and compares its own listing in this form, so the server uses its own local
 * time zone both ways, and a time it parsed comes back as the same text.
 */
std::string formatListingTime(Milliseconds time);
/** Reads a listing time text (zero to six fraction digits); none when it is not one. */
std::optional<Milliseconds> parseListingTime(const std::string &text);

} // namespace quillbayserver
