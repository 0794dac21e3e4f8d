#pragma once

#include <string>

namespace quillbayserver {

/** Salted PBKDF2-HMAC-SHA256 of a password, as "pbkdf2-sha256${iterations}${salt hex}${hash hex}". */
std::string hashPassword(const std::string &password);
/** True when the password gives the stored hash; compares in constant time. */
bool verifyPassword(const std::string &password, const std::string &stored);
/** Hex text of the given number of bytes from OpenSSL's cryptographic generator. */
std::string randomHex(int bytes);
/** Hex SHA-256 of a text: tokens are kept only in this form. */
std::string sha256Hex(const std::string &text);
/** Standard base64 with "=" padding and no line breaks. */
std::string base64Encode(const std::string &bytes);

} // namespace quillbayserver
