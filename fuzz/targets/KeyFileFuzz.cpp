// password-key.json, the installation's key and IV. Property: the reader either refuses the
// content with our Exception or gives a key and an IV that are valid secrets (printable ASCII of
// the right lengths); it never hands a malformed secret to the cipher.

#include "FuzzSupport.h"

#include "platform/Exception.h"
#include "services/PasswordSettings.h"

#ifndef QUILLBAY_FUZZ_HAVE_PARSE_KEY_FILE
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#endif

using namespace quillbay;

namespace {

#ifdef QUILLBAY_FUZZ_HAVE_PARSE_KEY_FILE
PasswordSecrets readKeyFile(const QByteArray &content)
{
    return PasswordSettings::parseKeyFile(content, QStringLiteral("password-key.json"));
}
#else
// Until PasswordSettings has a reader of the file's content, the content goes through the one
// public way in: `load()` with no secrets in the environment reads the key file at
// `keyFilePath()`, which a private configuration folder redirects into a temporary one.
const QString &keyFileInTemporaryFolder()
{
    static const QString path = [] {
        static QTemporaryDir home;
        fuzz::require(home.isValid(), "a temporary folder for the key file can be created");
        qunsetenv("QUILLBAY_PASSWORD_KEY");
        qunsetenv("QUILLBAY_PASSWORD_IV");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        const QString file = PasswordSettings::keyFilePath();
        fuzz::require(file.startsWith(home.path()), "the key file lies in the temporary folder", file);
        fuzz::require(QDir().mkpath(QFileInfo(file).absolutePath()), "the key file's folder can be created");
        return file;
    }();
    return path;
}

PasswordSecrets readKeyFile(const QByteArray &content)
{
    const QString &path = keyFileInTemporaryFolder();
    QFile file(path);
    fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the key file can be written");
    fuzz::require(file.write(content) == content.size(), "the key file can be written");
    file.close();
    return PasswordSettings::load();
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    PasswordSecrets secrets;
    try {
        secrets = readKeyFile(fuzz::bytesOf(data, size));
    } catch (const Exception &) {
        return 0;
    }
    fuzz::require(PasswordSettings::isValidSecret(secrets.key, PasswordSettings::KeyLength), "the key read is valid");
    fuzz::require(PasswordSettings::isValidSecret(secrets.iv, PasswordSettings::IvLength), "the IV read is valid");
    return 0;
}
