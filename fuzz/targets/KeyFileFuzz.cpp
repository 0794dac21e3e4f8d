// password-key.json, the installation's key and IV. Property: the reader either refuses the
// content with our Exception or gives a key and an IV that are valid secrets (printable ASCII of
// the right lengths); it never hands a malformed secret to the cipher.

#include "FuzzSupport.h"

#include "platform/Exception.h"
#include "services/PasswordSettings.h"

using namespace quillbay;

namespace {

PasswordSecrets readKeyFile(const QByteArray &content)
{
    return PasswordSettings::parseKeyFile(content, QStringLiteral("password-key.json"));
}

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
