#pragma once

#include "ContentStore.h"

#include <filesystem>
#include <vector>

namespace quillbayserver {

/** One checked ZIP entry, unpacked to a staging file (none for folders). */
struct UnpackedEntry
{
    std::filesystem::path relative;
    std::filesystem::path staged;
    bool isFolder = false;
};

/**
 * Checks every entry of a ZIP file and unpacks the files into staging. Nothing is unpacked when an
 * entry name could leave the workspace (400), or when the entry count or the unpacked size passes
 * the limits (413); the size counts the bytes really inflated, not only what the entries declare.
 */
std::vector<UnpackedEntry> unpackZip(
    const std::filesystem::path &zipFile, const std::filesystem::path &staging, const ZipLimits &limits);

} // namespace quillbayserver
