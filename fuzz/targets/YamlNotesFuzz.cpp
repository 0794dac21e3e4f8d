// Legacy YAML note files (`JsonService::notesFromYaml`), read during the migration to .ns
// files. Property: notes that read from YAML are written as a .ns stream that reads back to the
// same notes. Refusals must be our Exception, led by the codec's own words; nothing the YAML
// library throws may escape.

#include "FuzzSupport.h"

#include "platform/Exception.h"
#include "services/JsonService.h"

using namespace quillbay;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const JsonService &service = JsonService::instance();
    QList<Note> notes;
    try {
        notes = service.notesFromYaml(fuzz::bytesOf(data, size));
    } catch (const Exception &error) {
        fuzz::require(error.message().startsWith(QStringLiteral("Failed to parse notes from YAML: ")),
            "a refused YAML file is reported by the codec", error.message());
        return 0;
    }
    QList<Note> again;
    try {
        again = service.notesFromJson(service.notesToJson(notes));
    } catch (const Exception &error) {
        fuzz::require(false, "notes read from YAML are written as a stream that reads", error.message());
    }
    fuzz::require(again == notes, "notes read from YAML survive the .ns form unchanged");
    return 0;
}
