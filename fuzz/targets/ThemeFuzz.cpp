// theme.json of a user's theme folder. Property: a theme that reads is written back and reads
// again to the same theme, and the written form holds exactly the keys of `toJson`, in order.
// Refusals must be our Exception.

#include "FuzzSupport.h"

#include "models/ThemeModel.h"
#include "platform/Exception.h"
#include "utils/Json.h"

using namespace quillbay;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ThemeModel theme;
    try {
        theme = ThemeModel::fromJson(parseJson(fuzz::bytesOf(data, size)));
    } catch (const Exception &) {
        return 0;
    }
    const Json json = theme.toJson();
    fuzz::require(json.is_object() && json.size() == 19, "a theme is written with its 19 keys");
    const QByteArray written = dumpJson(json);
    ThemeModel again;
    try {
        again = ThemeModel::fromJson(parseJson(written));
    } catch (const Exception &error) {
        fuzz::require(false, "a written theme reads again", error.message());
    }
    fuzz::require(again == theme, "a written theme reads back to the same theme");
    fuzz::require(dumpJson(again.toJson()) == written, "a theme is written the same way twice");
    return 0;
}
