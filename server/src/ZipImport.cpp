#include "ZipImport.h"

#include "FolderContentStore.h"
#include "ServerError.h"

#include <zip.h>

#include <fstream>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace quillbayserver {

namespace {

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

Archive openArchive(const fs::path &zipFile)
{
    int error = 0;
    zip_t *archive = zip_open(zipFile.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        throw ServerError(400, "The upload is not a readable ZIP file");
    }
    return Archive(archive);
}

struct CheckedEntry
{
    zip_uint64_t index = 0;
    std::string name;
    bool isFolder = false;
    zip_uint64_t size = 0;
    std::optional<std::time_t> mtime;
};

std::vector<CheckedEntry> checkEntries(zip_t *archive, const ZipLimits &limits)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > limits.maxEntries) {
        throw ServerError(413, "The ZIP file has too many entries (" + std::to_string(count) + ")");
    }
    std::vector<CheckedEntry> entries;
    std::set<std::string> files;
    std::set<std::string> folders;
    std::uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            throw ServerError(400, "The ZIP file has an unreadable entry");
        }
        CheckedEntry entry { static_cast<zip_uint64_t>(i), stat.name, false, stat.size, std::nullopt };
        if (!entry.name.empty() && entry.name.back() == '/') {
            entry.isFolder = true;
            entry.name.pop_back();
        }
        try {
            const RepoPath path = RepoPath::parse(entry.name);
            std::string parent;
            for (size_t k = 0; k + 1 < path.segments().size(); ++k) {
                parent += (k == 0 ? "" : "/") + path.segments()[k];
                folders.insert(parent);
            }
        } catch (const ServerError &) {
            throw ServerError(400, "A ZIP entry would land outside its workspace: " + std::string(stat.name));
        }
        if (stat.valid & ZIP_STAT_MTIME) {
            entry.mtime = stat.mtime;
        }
        declared += entry.size;
        if (declared > static_cast<std::uint64_t>(limits.maxTotalBytes)) {
            throw ServerError(413, "The ZIP file unpacks to more than the allowed size");
        }
        (entry.isFolder ? folders : files).insert(entry.name);
        entries.push_back(std::move(entry));
    }
    for (const auto &file : files) {
        if (folders.count(file)) {
            throw ServerError(400, "The ZIP file holds " + file + " both as a file and as a folder");
        }
    }
    return entries;
}

} // namespace

std::vector<UnpackedEntry> unpackZip(const fs::path &zipFile, const fs::path &staging, const ZipLimits &limits)
{
    const Archive archive = openArchive(zipFile);
    const auto entries = checkEntries(archive.get(), limits);
    std::vector<UnpackedEntry> unpacked;
    std::int64_t total = 0;
    std::vector<char> buffer(1 << 16);
    for (const auto &entry : entries) {
        if (entry.isFolder) {
            unpacked.push_back(UnpackedEntry { fs::path(entry.name), {}, true });
            continue;
        }
        std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive.get(), entry.index, 0));
        if (!file) {
            throw ServerError(400, "Cannot unpack the ZIP entry " + entry.name);
        }
        const fs::path staged = staging / (std::to_string(entry.index) + ".entry");
        std::ofstream out(staged, std::ios::binary);
        std::uint64_t entryBytes = 0;
        while (true) {
            const zip_int64_t read = zip_fread(file.get(), buffer.data(), buffer.size());
            if (read < 0) {
                throw ServerError(400, "The ZIP entry " + entry.name + " is damaged");
            }
            if (read == 0) {
                break;
            }
            entryBytes += static_cast<std::uint64_t>(read);
            total += read;
            // The declared sizes are the sender's word; the inflated bytes are what counts.
            if (entryBytes > entry.size || total > limits.maxTotalBytes) {
                throw ServerError(413, "The ZIP file unpacks to more than the allowed size");
            }
            out.write(buffer.data(), read);
        }
        out.close();
        if (!out) {
            throw ServerError(500, "Cannot write the unpacked entry " + entry.name);
        }
        if (entry.mtime) {
            setModificationTime(
                staged, std::chrono::time_point_cast<std::chrono::milliseconds>(Clock::from_time_t(*entry.mtime)));
        }
        unpacked.push_back(UnpackedEntry { fs::path(entry.name), staged, false });
    }
    return unpacked;
}

} // namespace quillbayserver
