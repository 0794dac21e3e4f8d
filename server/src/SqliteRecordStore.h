#pragma once

#include "RecordStore.h"

#include <filesystem>
#include <mutex>

struct sqlite3;

namespace quillbayserver {

/** RecordStore in one SQLite file; every statement is prepared with bound parameters. */
class SqliteRecordStore : public RecordStore
{
public:
    explicit SqliteRecordStore(const std::filesystem::path &file);
    ~SqliteRecordStore() override;
    SqliteRecordStore(const SqliteRecordStore &) = delete;
    SqliteRecordStore &operator=(const SqliteRecordStore &) = delete;

    UserRecord addUser(
        const std::string &email, const std::optional<std::string> &name, const std::string &passwordHash) override;
    std::optional<AccountRecord> findAccount(const std::string &email) override;
    void addToken(const std::string &tokenHash, std::int64_t userId, std::int64_t now, std::int64_t expiresAt) override;
    std::optional<UserRecord> userForToken(const std::string &tokenHash, std::int64_t now) override;

private:
    void createSchema();

    sqlite3 *m_db = nullptr;
    std::mutex m_mutex;
};

} // namespace quillbayserver
