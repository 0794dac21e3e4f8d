#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace quillbayserver {

/** What a server run is configured with; the command line fills it. */
struct ServerSettings
{
    std::filesystem::path dataFolder;
    std::string listen = "127.0.0.1:8080";
    /** Largest file one upload may carry, over HTTP or the transfer channel. */
    std::int64_t maxUploadBytes = std::int64_t(2) << 30;
    std::int64_t maxZipEntries = 100000;
    std::int64_t maxZipUnpackedBytes = std::int64_t(2) << 30;
    std::int64_t tokenLifetimeSeconds = std::int64_t(30) * 24 * 3600;
    /** Worker threads; each open transfer channel keeps one busy. */
    int threads = 64;
};

} // namespace quillbayserver
