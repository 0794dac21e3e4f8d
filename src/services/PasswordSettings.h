#pragma once

#include <QByteArray>
#include <QString>

namespace quillbay {

/** The AES key and counter prefix that protect the stored password and token. */
struct PasswordSecrets
{
    QByteArray key; ///< 32 bytes
    QByteArray iv; ///< 15 bytes; the counter block is these followed by one zero byte
};

/**
 * Where the installation's password key and IV come from. They are the same for every user of
 * an installation and never live in config.json.
 *
 * QUILLBAY_PASSWORD_KEY and QUILLBAY_PASSWORD_IV win when either is set; both must then hold
 * printable ASCII of the right lengths (32 and 15 characters). Otherwise the values come from
 * the key file in the application's configuration folder, which is created on first use with
 * random characters from a cryptographic source, readable by its owner only. There is no
 * built-in key.
 */
namespace PasswordSettings {

inline constexpr int KeyLength = 32;
inline constexpr int IvLength = 15;

/** The key file: "password-key.json" in the application's configuration folder. */
QString keyFilePath();

/**
 * The key and IV in effect. Throws `Exception` when they are not configured: values of the
 * wrong length or form in the environment, an unreadable or malformed key file, or a key file
 * that cannot be created. A malformed key file is never replaced, since passwords stored with
 * it could otherwise never be read again.
 */
PasswordSecrets load();

/**
 * The key and IV a key file's content holds: a JSON object with the strings "key" and "iv" of
 * the right lengths, printable ASCII. Throws `Exception` (InvalidInput) "Password key is not
 * configured: {path} does not hold a valid key and IV" for anything else; `path` only names
 * the file in that message.
 */
PasswordSecrets parseKeyFile(const QByteArray &content, const QString &path);

/** Whether a text can serve as a key or IV of the given length: printable ASCII only. */
bool isValidSecret(const QByteArray &value, int length);

} // namespace PasswordSettings

} // namespace quillbay
