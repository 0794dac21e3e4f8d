#include "TemporaryFile.h"

#include "Crypto.h"
#include "ServerError.h"

namespace quillbayserver {

TemporaryFile::TemporaryFile(const std::filesystem::path &folder)
    : m_path(folder / (randomHex(12) + ".upload"))
{
    m_file = std::fopen(m_path.c_str(), "wbx");
    if (!m_file) {
        throw ServerError(500, "Cannot create a temporary file");
    }
}

TemporaryFile::~TemporaryFile()
{
    if (m_file) {
        std::fclose(m_file);
    }
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

void TemporaryFile::write(const char *data, size_t length)
{
    if (std::fwrite(data, 1, length, m_file) != length) {
        throw ServerError(500, "Cannot write a temporary file");
    }
    m_size += static_cast<std::int64_t>(length);
}

void TemporaryFile::commit(const RepoPath &, std::optional<Milliseconds>)
{
    throw ServerError(500, "A temporary upload is not stored under a name");
}

void TemporaryFile::finish()
{
    const bool failed = std::fclose(m_file) != 0;
    m_file = nullptr;
    if (failed) {
        throw ServerError(500, "Cannot write a temporary file");
    }
}

} // namespace quillbayserver
