// The stored password and token, as config.json holds them. Properties:
// - decryptBytes refuses with our Exception or gives a plain text that encrypts back to exactly
//   the input (counter mode with a fixed counter and canonical padding make this exact);
// - decrypt never throws, whatever the stored text; what it gives encrypts and decrypts back to
//   itself; and its error lines never carry the key.

#include "FuzzSupport.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "services/PasswordCipher.h"
#include "services/PasswordSettings.h"

using namespace quillbay;

namespace {

// The same secrets the test suite runs with. `decrypt` loads them from the environment, so they
// are put there when the run does not bring its own.
const PasswordSecrets &secrets()
{
    static const PasswordSecrets loaded = [] {
        if (!qEnvironmentVariableIsSet("QUILLBAY_PASSWORD_KEY") && !qEnvironmentVariableIsSet("QUILLBAY_PASSWORD_IV")) {
            qputenv("QUILLBAY_PASSWORD_KEY", "Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5=");
            qputenv("QUILLBAY_PASSWORD_IV", "Rb2%Xe7&Uo4!Ja9");
        }
        PasswordSecrets result;
        try {
            result = PasswordSettings::load();
        } catch (const Exception &) {
            fuzz::require(false, "the password key and IV in the environment are valid");
        }
        // Every failed decryption logs a line: thousands a second would drown the fuzzer's own
        // output. The lines are still checked for the key.
        Console::setSink([key = result.key](const QString &line) {
            fuzz::require(!line.toUtf8().contains(key), "a log line never holds the key");
        });
        return result;
    }();
    return loaded;
}

void checkDecryptBytes(const QByteArray &encrypted)
{
    QByteArray plain;
    try {
        plain = PasswordCipher::decryptBytes(encrypted, secrets());
    } catch (const Exception &) {
        return;
    }
    fuzz::require(
        PasswordCipher::encryptBytes(plain, secrets()) == encrypted, "what decrypts encrypts back to the input");
}

void checkDecrypt(const QString &stored)
{
    QString plain;
    try {
        plain = PasswordCipher::decrypt(stored);
    } catch (...) {
        fuzz::require(false, "decrypt never throws");
    }
    if (plain.isEmpty()) {
        return;
    }
    const QString again = PasswordCipher::encrypt(plain);
    fuzz::require(!again.isEmpty(), "a decrypted text encrypts");
    fuzz::require(PasswordCipher::decrypt(again) == plain, "a decrypted text survives encrypting and decrypting");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    checkDecryptBytes(bytes);
    checkDecryptBytes(QByteArray::fromBase64(bytes));
    checkDecrypt(QString::fromUtf8(bytes));
    return 0;
}
