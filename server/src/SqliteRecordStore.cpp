#include "SqliteRecordStore.h"

#include "Crypto.h"
#include "ServerError.h"

#include <sqlite3.h>

#include <utility>

namespace quillbayserver {

namespace {

/** One prepared statement, finalised when it goes out of scope. */
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            throw ServerError(500, std::string("Database error: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, const std::string &text)
    {
        check(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement &bind(int index, std::int64_t value)
    {
        check(sqlite3_bind_int64(m_statement, index, value));
        return *this;
    }
    Statement &bind(int index, const std::optional<std::string> &text)
    {
        if (!text) {
            check(sqlite3_bind_null(m_statement, index));
            return *this;
        }
        return bind(index, *text);
    }
    /** True while a row is available; false when done. */
    bool step()
    {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW) {
            return true;
        }
        if (result == SQLITE_DONE) {
            return false;
        }
        throw ServerError(
            result == SQLITE_CONSTRAINT ? 409 : 500, std::string("Database error: ") + sqlite3_errmsg(m_db));
    }
    std::string text(int column) const
    {
        const auto *value = sqlite3_column_text(m_statement, column);
        return value ? std::string(reinterpret_cast<const char *>(value),
                   static_cast<size_t>(sqlite3_column_bytes(m_statement, column)))
                     : std::string();
    }
    std::optional<std::string> optionalText(int column) const
    {
        if (sqlite3_column_type(m_statement, column) == SQLITE_NULL) {
            return std::nullopt;
        }
        return text(column);
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    void check(int result)
    {
        if (result != SQLITE_OK) {
            throw ServerError(500, std::string("Database error: ") + sqlite3_errmsg(m_db));
        }
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

void execute(sqlite3 *db, const char *sql)
{
    Statement statement(db, sql);
    statement.step();
}

UserRecord readUser(const Statement &row)
{
    return UserRecord { row.integer(0), row.text(1), row.optionalText(2), row.text(3) };
}

} // namespace

SqliteRecordStore::SqliteRecordStore(const std::filesystem::path &file)
{
    if (sqlite3_open_v2(
            file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw ServerError(500, "Cannot open the account database " + file.string() + ": " + message);
    }
    // Two processes (the server and add-user) may use the file at once.
    sqlite3_busy_timeout(m_db, 5000);
    createSchema();
}

SqliteRecordStore::~SqliteRecordStore()
{
    sqlite3_close(m_db);
}

void SqliteRecordStore::createSchema()
{
    execute(m_db, "PRAGMA foreign_keys = ON");
    execute(m_db, "PRAGMA journal_mode = WAL");
    execute(m_db,
        "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT NOT NULL UNIQUE, "
        "name TEXT, password_hash TEXT NOT NULL)");
    execute(m_db,
        "CREATE TABLE IF NOT EXISTS repositories (id TEXT PRIMARY KEY, "
        "owner_id INTEGER NOT NULL UNIQUE REFERENCES users(id) ON DELETE CASCADE)");
    execute(m_db,
        "CREATE TABLE IF NOT EXISTS tokens (token_hash TEXT PRIMARY KEY, "
        "user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, expires_at INTEGER NOT NULL)");
}

UserRecord SqliteRecordStore::addUser(
    const std::string &email, const std::optional<std::string> &name, const std::string &passwordHash)
{
    std::lock_guard lock(m_mutex);
    if (Statement existing(m_db, "SELECT 1 FROM users WHERE email = ?1"); existing.bind(1, email).step()) {
        throw ServerError(409, "A user with this e-mail address exists already: " + email);
    }
    execute(m_db, "BEGIN IMMEDIATE");
    try {
        Statement insertUser(m_db, "INSERT INTO users (email, name, password_hash) VALUES (?1, ?2, ?3)");
        insertUser.bind(1, email).bind(2, name).bind(3, passwordHash).step();
        const std::int64_t id = sqlite3_last_insert_rowid(m_db);
        // Random, so that a repository id says nothing about the account and cannot be guessed.
        const std::string repositoryId = randomHex(16);
        Statement insertRepository(m_db, "INSERT INTO repositories (id, owner_id) VALUES (?1, ?2)");
        insertRepository.bind(1, repositoryId).bind(2, id).step();
        execute(m_db, "COMMIT");
        return UserRecord { id, email, name, repositoryId };
    } catch (...) {
        execute(m_db, "ROLLBACK");
        throw;
    }
}

std::optional<AccountRecord> SqliteRecordStore::findAccount(const std::string &email)
{
    std::lock_guard lock(m_mutex);
    Statement query(m_db,
        "SELECT u.id, u.email, u.name, r.id, u.password_hash FROM users u JOIN repositories r ON r.owner_id = u.id "
        "WHERE u.email = ?1");
    if (!query.bind(1, email).step()) {
        return std::nullopt;
    }
    return AccountRecord { readUser(query), query.text(4) };
}

void SqliteRecordStore::addToken(
    const std::string &tokenHash, std::int64_t userId, std::int64_t now, std::int64_t expiresAt)
{
    std::lock_guard lock(m_mutex);
    // Expired tokens are cleared when new ones are made, which keeps the check itself read-only.
    Statement purge(m_db, "DELETE FROM tokens WHERE expires_at <= ?1");
    purge.bind(1, now).step();
    Statement insert(m_db, "INSERT INTO tokens (token_hash, user_id, expires_at) VALUES (?1, ?2, ?3)");
    insert.bind(1, tokenHash).bind(2, userId).bind(3, expiresAt).step();
}

std::optional<UserRecord> SqliteRecordStore::userForToken(const std::string &tokenHash, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    Statement query(m_db,
        "SELECT u.id, u.email, u.name, r.id FROM tokens t JOIN users u ON u.id = t.user_id "
        "JOIN repositories r ON r.owner_id = u.id WHERE t.token_hash = ?1 AND t.expires_at > ?2");
    if (!query.bind(1, tokenHash).bind(2, now).step()) {
        return std::nullopt;
    }
    return readUser(query);
}

} // namespace quillbayserver
