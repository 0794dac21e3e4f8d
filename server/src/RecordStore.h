#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillbayserver {

/** An account as the login answer shows it; repositoryId names the folder tree of its files. */
struct UserRecord
{
    std::int64_t id = 0;
    std::string email;
    std::optional<std::string> name;
    std::string repositoryId;
};

/** An account with its stored password hash, for checking a login. */
struct AccountRecord
{
    UserRecord user;
    std::string passwordHash;
};

/**
 * Accounts, their access tokens and their repositories. Tokens are handed in already hashed;
 * times are seconds since the epoch. Implementations are safe to call from several threads.
 */
class RecordStore
{
public:
    virtual ~RecordStore() = default;

    /** Adds an account with a new repository; throws ServerError 409 when the e-mail is taken. */
    virtual UserRecord addUser(
        const std::string &email, const std::optional<std::string> &name, const std::string &passwordHash)
        = 0;
    virtual std::optional<AccountRecord> findAccount(const std::string &email) = 0;
    /** Stores a token hash valid until expiresAt and drops the tokens expired by now. */
    virtual void addToken(const std::string &tokenHash, std::int64_t userId, std::int64_t now, std::int64_t expiresAt)
        = 0;
    /** The owner of a token that has not expired by now. */
    virtual std::optional<UserRecord> userForToken(const std::string &tokenHash, std::int64_t now) = 0;
};

} // namespace quillbayserver
