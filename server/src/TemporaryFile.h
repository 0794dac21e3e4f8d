#pragma once

#include "ContentStore.h"

#include <cstdio>
#include <filesystem>

namespace quillbayserver {

/** A received file kept in the server's temporary folder only for as long as it is needed. */
class TemporaryFile : public IncomingFile
{
public:
    explicit TemporaryFile(const std::filesystem::path &folder);
    ~TemporaryFile() override;
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    void write(const char *data, size_t length) override;
    std::int64_t size() const override { return m_size; }
    /** Not a stored file: always throws. */
    void commit(const RepoPath &path, std::optional<Milliseconds> modified) override;
    /** Flushes and closes the file so that it can be read by name. */
    void finish();
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::FILE *m_file = nullptr;
    std::int64_t m_size = 0;
};

} // namespace quillbayserver
