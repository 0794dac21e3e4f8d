#include "services/PasswordSettings.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "utils/Json.h"
#include "utils/JsonReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/rand.h>

namespace quillbay::PasswordSettings {

namespace {
const char *const KeyVariable = "QUILLBAY_PASSWORD_KEY";
const char *const IvVariable = "QUILLBAY_PASSWORD_IV";

// Printable ASCII without the space, so the values survive copying between shells and editors.
constexpr char FirstChar = '!';
constexpr char LastChar = '~';
constexpr int CharCount = LastChar - FirstChar + 1;

QByteArray randomPrintable(int length)
{
    QByteArray result;
    result.reserve(length);
    // Rejection sampling keeps every character equally likely: bytes at or above the largest
    // multiple of CharCount below 256 are drawn again.
    constexpr int limit = 256 - (256 % CharCount);
    while (result.size() < length) {
        unsigned char buffer[64];
        if (RAND_bytes(buffer, sizeof(buffer)) != 1) {
            throw Exception(ErrorKind::InvalidInput, QStringLiteral("The system's random source is not available"));
        }
        for (const unsigned char byte : buffer) {
            if (byte < limit && result.size() < length) {
                result.append(static_cast<char>(FirstChar + byte % CharCount));
            }
        }
    }
    return result;
}

PasswordSecrets fromEnvironment()
{
    PasswordSecrets secrets { qgetenv(KeyVariable), qgetenv(IvVariable) };
    if (!isValidSecret(secrets.key, KeyLength) || !isValidSecret(secrets.iv, IvLength)) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("Password key is not configured: %1 must hold %2 and %3 %4 "
                           "printable ASCII characters")
                .arg(QLatin1String(KeyVariable))
                .arg(KeyLength)
                .arg(QLatin1String(IvVariable))
                .arg(IvLength));
    }
    return secrets;
}

PasswordSecrets createKeyFile(const QString &path)
{
    const PasswordSecrets secrets { randomPrintable(KeyLength), randomPrintable(IvLength) };
    Json json = Json::object();
    json["key"] = secrets.key.toStdString();
    json["iv"] = secrets.iv.toStdString();
    const QByteArray content = dumpJson(json);

    createFolderWithParents(QFileInfo(path).absolutePath());
    // Private before the secret is in it; where that is refused the key is not written at all.
    writeFileAtomically(path, content, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return secrets;
}
} // namespace

bool isValidSecret(const QByteArray &value, int length)
{
    if (value.size() != length) {
        return false;
    }
    for (const char c : value) {
        if (c < ' ' || c > LastChar) {
            return false;
        }
    }
    return true;
}

PasswordSecrets parseKeyFile(const QByteArray &content, const QString &path)
{
    PasswordSecrets secrets;
    try {
        const JsonValue json = parseJson(content);
        const JsonReader reader(json, QStringLiteral("password key file"));
        secrets = { reader.text("key").toUtf8(), reader.text("iv").toUtf8() };
    } catch (const Exception &) {
        // Every fault of the file's form reads as the one message below.
    }
    if (!isValidSecret(secrets.key, KeyLength) || !isValidSecret(secrets.iv, IvLength)) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("Password key is not configured: %1 does not hold a valid key and IV").arg(path));
    }
    return secrets;
}

QString keyFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty()) {
        throw Exception(
            ErrorKind::InvalidInput, QStringLiteral("Password key is not configured: no configuration folder"));
    }
    return QDir(folder).filePath(QStringLiteral("password-key.json"));
}

PasswordSecrets load()
{
    if (qEnvironmentVariableIsSet(KeyVariable) || qEnvironmentVariableIsSet(IvVariable)) {
        return fromEnvironment();
    }
    const QString path = keyFilePath();
    if (QFile::exists(path)) {
        return parseKeyFile(readWholeFile(path), path);
    }
    return createKeyFile(path);
}

} // namespace quillbay::PasswordSettings
