// Text on the system clipboard, which any program can put there. Properties: the cheap test for
// something pasteable agrees with reading the payload; the entries of a payload are objects, and
// a payload whose entries are not is refused with our Exception; reading never crashes, however
// deep the JSON nests.

#include "FuzzSupport.h"

#include "platform/Exception.h"
#include "utils/Json.h"

#include <optional>

#if __has_include("services/desktop/ClipboardPayload.h")
#include "services/desktop/ClipboardPayload.h"
#else
// Until the payload reader has its own display-free home, the same readers are reached through
// the clipboard service and a real (offscreen) clipboard. Drop this once ClipboardPayload.h lands.
#include "services/desktop/ClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quillbay::ClipboardPayload {
namespace {

void putOnClipboard(const QString &text)
{
    static QGuiApplication *application = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "clipboard-fuzz";
        static char *argv[] = { name, nullptr };
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(application);
    QClipboard *clipboard = QGuiApplication::clipboard();
    fuzz::require(clipboard != nullptr, "the offscreen platform has a clipboard");
    clipboard->setText(text);
}

bool hasFileData(const QString &text)
{
    putOnClipboard(text);
    return ClipboardService::instance().hasFileData();
}

std::optional<Json> fromText(const QString &text)
{
    putOnClipboard(text);
    return ClipboardService::instance().getFileData();
}

std::vector<Json> entriesOf(const std::optional<Json> &payload)
{
    return ClipboardService::entriesOf(payload);
}

} // namespace
} // namespace quillbay::ClipboardPayload
#endif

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
