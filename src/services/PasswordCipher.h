#pragma once

#include <QByteArray>
#include <QString>

namespace quillbay {

struct PasswordSecrets;

/**
 * Protects the stored account password and login token: PKCS#7 padding to whole 16-byte
 * blocks, AES-256 in counter mode with the installation's key (the counter block starts as the
 * 15 IV bytes and one zero byte and counts as a 128-bit big-endian number), standard Base64.
 *
 * `encrypt` and `decrypt` never fail: any failure is logged as "Encryption error: {error}" or
 * "Decryption error: {error}" and gives the empty text. The empty text maps to itself.
 */
namespace PasswordCipher {

QString encrypt(const QString &password);
QString decrypt(const QString &stored);

/** The throwing steps beneath, with explicit secrets. */
QByteArray encryptBytes(const QByteArray &plain, const PasswordSecrets &secrets);
QByteArray decryptBytes(const QByteArray &encrypted, const PasswordSecrets &secrets);

} // namespace PasswordCipher

} // namespace quillbay
