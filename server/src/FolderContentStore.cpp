#include "FolderContentStore.h"

#include "Crypto.h"
#include "ListingCodec.h"
#include "ServerError.h"
#include "ZipImport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace quillbayserver {

namespace {

bool entryExists(const fs::path &path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

Milliseconds modificationTime(const fs::path &path)
{
    const auto time = fs::last_write_time(path);
    return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::file_clock::to_sys(time));
}

/** A temporary file written through a plain descriptor, synced before it is renamed into place. */
class FolderIncomingFile : public IncomingFile
{
public:
    FolderIncomingFile(fs::path temporary, fs::path repositoryFolder)
        : m_temporary(std::move(temporary))
        , m_repositoryFolder(std::move(repositoryFolder))
    {
        m_descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_descriptor < 0) {
            throw ServerError(500, "Cannot create a temporary file: " + std::string(std::strerror(errno)));
        }
    }
    ~FolderIncomingFile() override
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
        if (!m_committed) {
            std::error_code ignored;
            fs::remove(m_temporary, ignored);
        }
    }

    void write(const char *data, size_t length) override
    {
        while (length > 0) {
            const ssize_t written = ::write(m_descriptor, data, length);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw ServerError(500, "Cannot write the received file: " + std::string(std::strerror(errno)));
            }
            data += written;
            length -= static_cast<size_t>(written);
            m_size += written;
        }
    }
    std::int64_t size() const override { return m_size; }

    void commit(const RepoPath &path, std::optional<Milliseconds> modified) override
    {
        fs::path target = m_repositoryFolder;
        for (const auto &segment : path.segments()) {
            target /= segment;
        }
        if (fs::is_directory(fs::symlink_status(target))) {
            throw ServerError(409, "A folder is in the way: " + path.text());
        }
        createParentFolders(target);
        // The bytes reach the disk before the name does, so a crash cannot leave a short file.
        if (::fdatasync(m_descriptor) != 0 || ::close(m_descriptor) != 0) {
            m_descriptor = -1;
            throw ServerError(500, "Cannot write the received file: " + std::string(std::strerror(errno)));
        }
        m_descriptor = -1;
        if (modified) {
            setModificationTime(m_temporary, *modified);
        }
        fs::rename(m_temporary, target);
        m_committed = true;
    }

private:
    fs::path m_temporary;
    fs::path m_repositoryFolder;
    int m_descriptor = -1;
    std::int64_t m_size = 0;
    bool m_committed = false;
};

class FolderOutgoingFile : public OutgoingFile
{
public:
    explicit FolderOutgoingFile(const fs::path &file)
    {
        m_descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_descriptor < 0) {
            throw ServerError(404, "File not found");
        }
        m_size = static_cast<std::int64_t>(::lseek(m_descriptor, 0, SEEK_END));
        ::lseek(m_descriptor, 0, SEEK_SET);
    }
    ~FolderOutgoingFile() override { ::close(m_descriptor); }

    std::int64_t size() const override { return m_size; }
    size_t read(char *buffer, size_t length) override
    {
        ssize_t result = 0;
        do {
            result = ::read(m_descriptor, buffer, length);
        } while (result < 0 && errno == EINTR);
        if (result < 0) {
            throw ServerError(500, "Cannot read the stored file: " + std::string(std::strerror(errno)));
        }
        return static_cast<size_t>(result);
    }

private:
    int m_descriptor = -1;
    std::int64_t m_size = 0;
};

} // namespace

void setModificationTime(const fs::path &file, Milliseconds time)
{
    fs::last_write_time(file, std::chrono::file_clock::from_sys(time));
}

void createParentFolders(const fs::path &target)
{
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) {
        throw ServerError(409, "A file is in the way of the folders for " + target.filename().string());
    }
}

FolderContentStore::FolderContentStore(fs::path root, fs::path temporaryFolder)
    : m_root(std::move(root))
    , m_temporary(std::move(temporaryFolder))
{
    fs::create_directories(m_root);
    fs::create_directories(m_temporary);
    // Left over from transfers that a stopped server never finished.
    for (const auto &entry : fs::directory_iterator(m_temporary)) {
        fs::remove_all(entry.path());
    }
}

fs::path FolderContentStore::repositoryFolder(const std::string &repositoryId) const
{
    return m_root / RepoPath::parseSegment(repositoryId).workspace();
}

fs::path FolderContentStore::location(const std::string &repositoryId, const RepoPath &path) const
{
    fs::path result = repositoryFolder(repositoryId);
    for (const auto &segment : path.segments()) {
        result /= segment;
    }
    return result;
}

std::unique_ptr<IncomingFile> FolderContentStore::receive(const std::string &repositoryId)
{
    return std::make_unique<FolderIncomingFile>(
        m_temporary / (randomHex(12) + ".part"), repositoryFolder(repositoryId));
}

std::unique_ptr<OutgoingFile> FolderContentStore::open(const std::string &repositoryId, const RepoPath &path)
{
    const fs::path file = location(repositoryId, path);
    if (!fs::is_regular_file(fs::symlink_status(file))) {
        throw ServerError(404, "File not found: " + path.text());
    }
    return std::make_unique<FolderOutgoingFile>(file);
}

void FolderContentStore::createFolder(const std::string &repositoryId, const RepoPath &path)
{
    const fs::path folder = location(repositoryId, path);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(fs::symlink_status(folder))) {
        throw ServerError(409, "A file is in the way of the folder " + path.text());
    }
}

void FolderContentStore::rename(const std::string &repositoryId, const RepoPath &from, const RepoPath &to)
{
    const fs::path source = location(repositoryId, from);
    const fs::path target = location(repositoryId, to);
    if (!entryExists(source)) {
        throw ServerError(404, "Not found: " + from.text());
    }
    if (to.isWithin(from)) {
        throw ServerError(400, "Cannot move " + from.text() + " into itself");
    }
    if (entryExists(target)) {
        throw ServerError(409, "Already exists: " + to.text());
    }
    createParentFolders(target);
    fs::rename(source, target);
}

void FolderContentStore::removeFile(const std::string &repositoryId, const RepoPath &path)
{
    const fs::path file = location(repositoryId, path);
    const auto status = fs::symlink_status(file);
    if (!entryExists(file)) {
        throw ServerError(404, "File not found: " + path.text());
    }
    if (fs::is_directory(status)) {
        throw ServerError(400, "Is a folder, not a file: " + path.text());
    }
    fs::remove(file);
}

void FolderContentStore::removeFolder(const std::string &repositoryId, const RepoPath &path)
{
    const fs::path folder = location(repositoryId, path);
    if (!entryExists(folder)) {
        throw ServerError(404, "Folder not found: " + path.text());
    }
    if (!fs::is_directory(fs::symlink_status(folder))) {
        throw ServerError(400, "Is a file, not a folder: " + path.text());
    }
    fs::remove_all(folder);
}

std::vector<std::string> FolderContentStore::workspaces(const std::string &repositoryId)
{
    std::vector<std::string> names;
    const fs::path folder = repositoryFolder(repositoryId);
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error)) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<ListingEntry>> FolderContentStore::listing(
    const std::string &repositoryId, const RepoPath &workspace)
{
    const fs::path folder = location(repositoryId, workspace);
    if (!fs::is_directory(fs::symlink_status(folder))) {
        return std::nullopt;
    }
    std::vector<ListingEntry> entries;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        ListingEntry item;
        item.path = entry.path().lexically_relative(folder).generic_string();
        item.isFile = entry.is_regular_file();
        item.size = item.isFile ? static_cast<std::int64_t>(entry.file_size()) : 0;
        item.modified = modificationTime(entry.path());
        entries.push_back(std::move(item));
    }
    std::sort(
        entries.begin(), entries.end(), [](const auto &a, const auto &b) { return listingPathLess(a.path, b.path); });
    return entries;
}

void FolderContentStore::importZip(
    const std::string &repositoryId, const RepoPath &workspace, const fs::path &zipFile, const ZipLimits &limits)
{
    const fs::path staging = m_temporary / (randomHex(12) + ".zip-staging");
    struct Cleanup
    {
        fs::path folder;
        ~Cleanup()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup { staging };
    fs::create_directories(staging);
    const auto unpacked = unpackZip(zipFile, staging, limits);
    const fs::path target = location(repositoryId, workspace);
    // Everything that could stop the moves halfway is checked before the first one.
    for (const auto &item : unpacked) {
        for (fs::path part = target / item.relative; part != target; part = part.parent_path()) {
            const auto status = fs::symlink_status(part);
            const bool isLeaf = part == target / item.relative;
            if (entryExists(part) && !fs::is_directory(status) && !(isLeaf && !item.isFolder)) {
                throw ServerError(409, "A file is in the way of " + item.relative.generic_string());
            }
            if (isLeaf && !item.isFolder && fs::is_directory(status)) {
                throw ServerError(409, "A folder is in the way: " + item.relative.generic_string());
            }
        }
    }
    createFolder(repositoryId, workspace);
    for (const auto &item : unpacked) {
        const fs::path destination = target / item.relative;
        if (item.isFolder) {
            createFolder(repositoryId, workspace.joined(RepoPath::parse(item.relative.generic_string())));
            continue;
        }
        createParentFolders(destination);
        fs::rename(item.staged, destination);
    }
}

} // namespace quillbayserver
