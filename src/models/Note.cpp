#include "models/Note.h"

#include "utils/JsonReader.h"

namespace quillbay {

Json Note::toJson() const
{
    Json json = Json::object();
    json["text"] = toStd(text);
    json["icon"] = toStd(icon);
    return json;
}

Note Note::fromJson(const JsonValue &json)
{
    const JsonReader reader(json, QStringLiteral("note"));
    return Note { reader.optionalText("text"), reader.optionalText("icon") };
}

} // namespace quillbay
