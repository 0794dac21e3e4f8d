// Workspace listings from outside: the server's compressed listing and the local hash text,
// which a synchronisation decodes. The first byte picks the form and whether the fuzzer's bytes
// are the text itself or what lies inside its base64 (so that the gzip and JSON readers are
// reached without the fuzzer having to find valid base64 first). Properties: refusals are our
// Exception; a listing that reads is encoded and decodes again to the same entries, sorted.

#include "FuzzSupport.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "services/sync/WorkspaceListing.h"

using namespace quillbay;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quiet = [] {
        Console::setSink([](const QString &) {});
        return true;
    }();
    Q_UNUSED(quiet);
    if (size == 0) {
        return 0;
    }
    const int mode = data[0] % 4;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    const QString text = mode % 2 == 0 ? QString::fromLatin1(bytes) : QString::fromLatin1(bytes.toBase64());
    WorkspaceListing listing;
    try {
        listing = mode < 2 ? WorkspaceListings::decompressJson(text) : WorkspaceListings::decodeMetadata(text);
    } catch (const Exception &) {
        return 0;
    }
    WorkspaceListing sorted = listing;
    WorkspaceListings::sortByPath(sorted);
    QString hash;
    try {
        hash = WorkspaceListings::encodeMetadata(listing);
    } catch (const Exception &error) {
        fuzz::require(false, "a listing that was read can be encoded", error.message());
    }
    try {
        fuzz::require(
            WorkspaceListings::decodeMetadata(hash) == sorted, "an encoded listing decodes to itself, sorted");
    } catch (const Exception &error) {
        fuzz::require(false, "an encoded listing decodes again", error.message());
    }
    return 0;
}
