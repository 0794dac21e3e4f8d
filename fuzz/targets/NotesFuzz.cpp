// .ns note-stream files (`JsonService::notesFromJson`). Property: a stream that reads is written
// and reads back to the same notes, and is written the same way twice. Refusals must be our
// Exception, led by the codec's own words.

#include "FuzzSupport.h"

#include "platform/Exception.h"
#include "services/JsonService.h"

using namespace quillbay;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const JsonService &service = JsonService::instance();
    QList<Note> notes;
    try {
        notes = service.notesFromJson(fuzz::bytesOf(data, size));
    } catch (const Exception &error) {
        fuzz::require(error.message().startsWith(QStringLiteral("Failed to parse notes from JSON: ")),
            "a refused stream is reported by the codec", error.message());
        return 0;
    }
    const QByteArray written = service.notesToJson(notes);
    QList<Note> again;
    try {
        again = service.notesFromJson(written);
    } catch (const Exception &error) {
        fuzz::require(false, "a written stream reads again", error.message());
    }
    fuzz::require(again == notes, "a written stream reads back to the same notes");
    fuzz::require(service.notesToJson(again) == written, "a stream is written the same way twice");
    return 0;
}
