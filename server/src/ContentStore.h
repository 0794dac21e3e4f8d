#pragma once

#include "ListingTime.h"
#include "RepoPath.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillbayserver {

/** One file or folder of a workspace listing; path is relative to the workspace. */
struct ListingEntry
{
    std::string path;
    bool isFile = false;
    std::int64_t size = 0;
    Milliseconds modified {};
};

/** Bounds for unpacking an uploaded workspace ZIP. */
struct ZipLimits
{
    std::int64_t maxEntries = 0;
    std::int64_t maxTotalBytes = 0;
};

/**
 * A file being received. Bytes go to a temporary place; only commit puts the file under its name,
 * so a transfer that breaks off never leaves a partial file. Dropping it uncommitted discards it.
 */
class IncomingFile
{
public:
    virtual ~IncomingFile() = default;
    /** Throws ServerError 500 when the bytes cannot be written. */
    virtual void write(const char *data, size_t length) = 0;
    virtual std::int64_t size() const = 0;
    /** Places the file at path, with the given modification time or the current one. */
    virtual void commit(const RepoPath &path, std::optional<Milliseconds> modified) = 0;
};

/** A stored file opened for reading. */
class OutgoingFile
{
public:
    virtual ~OutgoingFile() = default;
    virtual std::int64_t size() const = 0;
    /** Reads up to length bytes; 0 at the end. */
    virtual size_t read(char *buffer, size_t length) = 0;
};

/**
 * The files of every repository. Each repository is a tree whose top-level folders are the
 * workspaces. Failures throw ServerError with the status to answer (404 missing, 409 in the way).
 */
class ContentStore
{
public:
    virtual ~ContentStore() = default;

    virtual std::unique_ptr<IncomingFile> receive(const std::string &repositoryId) = 0;
    virtual std::unique_ptr<OutgoingFile> open(const std::string &repositoryId, const RepoPath &path) = 0;
    /** Creates the folder and its missing parents; an existing folder is fine. */
    virtual void createFolder(const std::string &repositoryId, const RepoPath &path) = 0;
    /** Moves a file or folder; keeps its modification time. The target must not exist. */
    virtual void rename(const std::string &repositoryId, const RepoPath &from, const RepoPath &to) = 0;
    virtual void removeFile(const std::string &repositoryId, const RepoPath &path) = 0;
    /** Removes a folder with everything in it; a workspace when path has one segment. */
    virtual void removeFolder(const std::string &repositoryId, const RepoPath &path) = 0;
    /** The workspace names, sorted. */
    virtual std::vector<std::string> workspaces(const std::string &repositoryId) = 0;
    /**
     * Every entry below the workspace, sorted by path with listingPathLess (ListingCodec.h); none
     * when the workspace does not exist.
     */
    virtual std::optional<std::vector<ListingEntry>> listing(const std::string &repositoryId, const RepoPath &workspace)
        = 0;
    /**
     * Unpacks a ZIP file into the workspace (created when missing), replacing files of the same
     * names. Every entry is checked first: one that would land outside the workspace, too many
     * entries or too many unpacked bytes refuse the whole upload with 400 or 413.
     */
    virtual void importZip(const std::string &repositoryId, const RepoPath &workspace,
        const std::filesystem::path &zipFile, const ZipLimits &limits)
        = 0;
};

} // namespace quillbayserver
