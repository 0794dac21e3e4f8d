#pragma once

#include "ContentStore.h"

namespace quillbayserver {

/**
 * ContentStore on the local disk: {root}/{repository id}/{workspace}/... . Incoming files are
 * written below a separate temporary folder on the same disk and renamed into place.
 */
class FolderContentStore : public ContentStore
{
public:
    /** Creates both folders when missing and clears what an earlier run left in temporaryFolder. */
    FolderContentStore(std::filesystem::path root, std::filesystem::path temporaryFolder);

    std::unique_ptr<IncomingFile> receive(const std::string &repositoryId) override;
    std::unique_ptr<OutgoingFile> open(const std::string &repositoryId, const RepoPath &path) override;
    void createFolder(const std::string &repositoryId, const RepoPath &path) override;
    void rename(const std::string &repositoryId, const RepoPath &from, const RepoPath &to) override;
    void removeFile(const std::string &repositoryId, const RepoPath &path) override;
    void removeFolder(const std::string &repositoryId, const RepoPath &path) override;
    std::vector<std::string> workspaces(const std::string &repositoryId) override;
    std::optional<std::vector<ListingEntry>> listing(
        const std::string &repositoryId, const RepoPath &workspace) override;
    void importZip(const std::string &repositoryId, const RepoPath &workspace, const std::filesystem::path &zipFile,
        const ZipLimits &limits) override;

private:
    std::filesystem::path repositoryFolder(const std::string &repositoryId) const;
    std::filesystem::path location(const std::string &repositoryId, const RepoPath &path) const;

    std::filesystem::path m_root;
    std::filesystem::path m_temporary;
};

/** Sets a file's modification time; used for received files and unpacked ZIP entries. */
void setModificationTime(const std::filesystem::path &file, Milliseconds time);
/** Creates the parent folders of target; throws ServerError 409 when a file is in the way. */
void createParentFolders(const std::filesystem::path &target);

} // namespace quillbayserver
