#include "services/PasswordCipher.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "services/PasswordSettings.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace quillbay::PasswordCipher {

namespace {
constexpr int BlockSize = 16;

QString openSslError(const char *step)
{
    const unsigned long code = ERR_get_error();
    if (code == 0) {
        return QStringLiteral("%1 failed").arg(QLatin1String(step));
    }
    char text[256];
    ERR_error_string_n(code, text, sizeof(text));
    ERR_clear_error();
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(step), QLatin1String(text));
}

// Counter mode is its own inverse: the same key stream both encrypts and decrypts.
QByteArray applyKeyStream(const QByteArray &data, const PasswordSecrets &secrets)
{
    if (secrets.key.size() != PasswordSettings::KeyLength || secrets.iv.size() != PasswordSettings::IvLength) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Password key and IV have the wrong length"));
    }
    QByteArray counter = secrets.iv;
    counter.append('\0');

    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) {
        throw Exception(ErrorKind::Internal, openSslError("EVP_CIPHER_CTX_new"));
    }
    const auto *key = reinterpret_cast<const unsigned char *>(secrets.key.constData());
    const auto *iv = reinterpret_cast<const unsigned char *>(counter.constData());
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_ctr(), nullptr, key, iv) != 1) {
        throw Exception(ErrorKind::Internal, openSslError("EVP_EncryptInit_ex"));
    }
    QByteArray output(data.size(), Qt::Uninitialized);
    int written = 0;
    if (EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char *>(output.data()), &written,
            reinterpret_cast<const unsigned char *>(data.constData()), static_cast<int>(data.size()))
        != 1) {
        throw Exception(ErrorKind::Internal, openSslError("EVP_EncryptUpdate"));
    }
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(output.data()) + written, &finalWritten)
        != 1) {
        throw Exception(ErrorKind::Internal, openSslError("EVP_EncryptFinal_ex"));
    }
    output.truncate(written + finalWritten);
    return output;
}

QByteArray pad(const QByteArray &plain)
{
    const int count = BlockSize - static_cast<int>(plain.size() % BlockSize);
    return plain + QByteArray(count, static_cast<char>(count));
}

QByteArray unpad(const QByteArray &padded)
{
    const char *const corrupt = "Invalid or corrupted pad block";
    if (padded.isEmpty()) {
        throw Exception(ErrorKind::InvalidInput, QLatin1String(corrupt));
    }
    const int count = static_cast<unsigned char>(padded.back());
    if (count < 1 || count > BlockSize || count > padded.size()) {
        throw Exception(ErrorKind::InvalidInput, QLatin1String(corrupt));
    }
    for (qsizetype i = padded.size() - count; i < padded.size(); ++i) {
        if (static_cast<unsigned char>(padded.at(i)) != count) {
            throw Exception(ErrorKind::InvalidInput, QLatin1String(corrupt));
        }
    }
    return padded.left(padded.size() - count);
}
} // namespace

QByteArray encryptBytes(const QByteArray &plain, const PasswordSecrets &secrets)
{
    return applyKeyStream(pad(plain), secrets);
}

QByteArray decryptBytes(const QByteArray &encrypted, const PasswordSecrets &secrets)
{
    if (encrypted.isEmpty() || encrypted.size() % BlockSize != 0) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("Encrypted data of %1 bytes is not a whole number of %2-byte blocks")
                .arg(encrypted.size())
                .arg(BlockSize));
    }
    return unpad(applyKeyStream(encrypted, secrets));
}

QString encrypt(const QString &password)
{
    if (password.isEmpty()) {
        return QString();
    }
    try {
        return QString::fromLatin1(encryptBytes(password.toUtf8(), PasswordSettings::load()).toBase64());
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Encryption error: %1").arg(errorText(error)));
        return QString();
    }
}

QString decrypt(const QString &stored)
{
    if (stored.isEmpty()) {
        return QString();
    }
    try {
        for (const QChar c : stored) {
            if (c.unicode() >= 0x80) {
                throw Exception(ErrorKind::InvalidInput, QStringLiteral("Stored text is not valid Base64"));
            }
        }
        const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            throw Exception(ErrorKind::InvalidInput, QStringLiteral("Stored text is not valid Base64"));
        }
        return QString::fromUtf8(decryptBytes(decoded.decoded, PasswordSettings::load()));
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Decryption error: %1").arg(errorText(error)));
        return QString();
    }
}

} // namespace quillbay::PasswordCipher
