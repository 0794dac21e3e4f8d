#pragma once

#include "RecordStore.h"

#include <optional>
#include <string>

namespace quillbayserver {

/** A successful login: the token in the clear (shown once, to its owner) and the account. */
struct LoginResult
{
    std::string token;
    UserRecord user;
};

/** Logins and token checks over a RecordStore. Tokens are stored only as their SHA-256. */
class Accounts
{
public:
    Accounts(RecordStore &records, std::int64_t tokenLifetimeSeconds);

    /** A new token for a matching e-mail and password; none otherwise. */
    std::optional<LoginResult> login(const std::string &email, const std::string &password);
    /** The owner of an unexpired token. */
    std::optional<UserRecord> authenticate(const std::string &token);
    /** Adds an account; throws ServerError 400 for an empty e-mail or password, 409 when taken. */
    UserRecord addUser(const std::string &email, const std::optional<std::string> &name, const std::string &password);

private:
    RecordStore &m_records;
    std::int64_t m_tokenLifetime = 0;
};

} // namespace quillbayserver
