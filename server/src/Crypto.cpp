#include "Crypto.h"

#include "ServerError.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <vector>

namespace quillbayserver {

namespace {

constexpr int kIterations = 210000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string toHex(const unsigned char *data, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 0x0F];
    }
    return hex;
}

std::vector<unsigned char> fromHex(const std::string &hex)
{
    std::vector<unsigned char> bytes;
    if (hex.size() % 2 != 0) {
        return bytes;
    }
    for (size_t i = 0; i < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::vector<unsigned char> derive(const std::string &password, const std::vector<unsigned char> &salt, int iterations)
{
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
            static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes, out.data())
        != 1) {
        throw ServerError(500, "Password hashing failed");
    }
    return out;
}

} // namespace

std::string randomHex(int bytes)
{
    std::vector<unsigned char> buffer(static_cast<size_t>(bytes));
    if (RAND_bytes(buffer.data(), bytes) != 1) {
        throw ServerError(500, "No random bytes available");
    }
    return toHex(buffer.data(), buffer.size());
}

std::string hashPassword(const std::string &password)
{
    const std::string saltHex = randomHex(kSaltBytes);
    const auto hash = derive(password, fromHex(saltHex), kIterations);
    return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + saltHex + "$" + toHex(hash.data(), hash.size());
}

bool verifyPassword(const std::string &password, const std::string &stored)
{
    // Fields: scheme, iterations, salt, hash. Stored records written with other iteration counts
    // keep working, so the count can be raised later without resetting passwords.
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t dollar = stored.find('$'); dollar != std::string::npos; dollar = stored.find('$', start)) {
        fields.push_back(stored.substr(start, dollar - start));
        start = dollar + 1;
    }
    fields.push_back(stored.substr(start));
    if (fields.size() != 4 || fields[0] != "pbkdf2-sha256") {
        return false;
    }
    try {
        const int iterations = std::stoi(fields[1]);
        const auto expected = fromHex(fields[3]);
        if (iterations <= 0 || expected.size() != kHashBytes) {
            return false;
        }
        const auto actual = derive(password, fromHex(fields[2]), iterations);
        return CRYPTO_memcmp(actual.data(), expected.data(), kHashBytes) == 0;
    } catch (const std::logic_error &) {
        return false;
    }
}

std::string sha256Hex(const std::string &text)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(text.data()), text.size(), digest);
    return toHex(digest, sizeof digest);
}

std::string base64Encode(const std::string &bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
        reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

} // namespace quillbayserver
