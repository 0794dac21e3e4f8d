// config.json as the application reads it at start-up. Property: a file that reads is written
// back in the compact one-line form and reads again to the same record. Anything the reader
// refuses must be refused with our Exception; any other exception escapes and fails the run.

#include "FuzzSupport.h"

#include "models/AppConfig.h"
#include "platform/Exception.h"
#include "utils/Json.h"

using namespace quillbay;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    AppConfig config;
    try {
        config = AppConfig::fromJson(parseJson(fuzz::bytesOf(data, size)));
    } catch (const Exception &) {
        return 0;
    }
    const QByteArray written = dumpJson(config.toJson());
    fuzz::require(!written.contains('\n'), "a written config is one line");
    fuzz::require(QString::fromUtf8(written) == config.toJsonString(), "toJsonString is dumpJson of toJson");
    AppConfig again;
    try {
        again = AppConfig::fromJson(parseJson(written));
    } catch (const Exception &error) {
        fuzz::require(false, "a written config reads again", error.message());
    }
    fuzz::require(again == config, "a written config reads back to the same record");
    return 0;
}
