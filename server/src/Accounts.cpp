#include "Accounts.h"

#include "Crypto.h"
#include "ServerError.h"

#include <chrono>

namespace quillbayserver {

namespace {

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

Accounts::Accounts(RecordStore &records, std::int64_t tokenLifetimeSeconds)
    : m_records(records)
    , m_tokenLifetime(tokenLifetimeSeconds)
{
}

std::optional<LoginResult> Accounts::login(const std::string &email, const std::string &password)
{
    const auto account = m_records.findAccount(email);
    if (!account || !verifyPassword(password, account->passwordHash)) {
        return std::nullopt;
    }
    // 256 random bits; only the digest is stored, so the database never holds a usable token.
    std::string token = randomHex(32);
    const std::int64_t now = nowSeconds();
    m_records.addToken(sha256Hex(token), account->user.id, now, now + m_tokenLifetime);
    return LoginResult { std::move(token), account->user };
}

std::optional<UserRecord> Accounts::authenticate(const std::string &token)
{
    if (token.empty()) {
        return std::nullopt;
    }
    return m_records.userForToken(sha256Hex(token), nowSeconds());
}

UserRecord Accounts::addUser(
    const std::string &email, const std::optional<std::string> &name, const std::string &password)
{
    if (email.empty()) {
        throw ServerError(400, "The e-mail address is empty");
    }
    if (password.empty()) {
        throw ServerError(400, "The password is empty");
    }
    return m_records.addUser(email, name, hashPassword(password));
}

} // namespace quillbayserver
