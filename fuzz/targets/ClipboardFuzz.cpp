// Text on the system clipboard, which any program can put there. Properties: the cheap test for
// something pasteable agrees with reading the payload; the entries of a payload are objects, and
// a payload whose entries are not is refused with our Exception; reading never crashes, however
// deep the JSON nests.

#include "FuzzSupport.h"

#include "platform/Exception.h"
#include "services/desktop/ClipboardPayload.h"
#include "utils/Json.h"

#include <optional>

using namespace quillbay;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    const auto payload = ClipboardPayload::fromText(text);
    fuzz::require(ClipboardPayload::hasFileData(text) == payload.has_value(),
        "hasFileData agrees with reading the payload", text.left(200));
    try {
        for (const auto &entry : ClipboardPayload::entriesOf(payload)) {
            fuzz::require(entry.is_object(), "every clipboard entry is an object");
        }
    } catch (const Exception &) {
        // A payload whose files are not all objects is refused; that is the reader's answer.
    }
    return 0;
}
