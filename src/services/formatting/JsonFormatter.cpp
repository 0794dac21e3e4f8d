#include "services/formatting/JsonFormatter.h"

#include "platform/Exception.h"
#include "utils/Json.h"

#include <limits>

namespace quillbay {

namespace {

/**
 * The code editor opens a file of any size, and its text field counts its bytes in an `int`, so
 * no text it hands in is larger than this. The text is in memory already; the reader's default
 * bound, meant for what others hand in, would refuse files the editor opens and saves.
 */
constexpr qsizetype kMaxFormattedBytes = std::numeric_limits<int>::max();

} // namespace

QString formatJsonCode(const QString &code)
{
    const QByteArray bytes = code.toUtf8();
    // The checking reader gives the depth limit and messages in our words; it sorts
    // object members, though, so the text is read a second time, keeping their order, for output.
    JsonValue checked;
    try {
        checked = parseJson(bytes, kMaxFormattedBytes);
    } catch (const Exception &error) {
        QString reason = error.message();
        const QString redundant = QStringLiteral("Not valid JSON: ");
        if (reason.startsWith(redundant)) {
            reason.remove(0, redundant.size());
        }
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid JSON: %1").arg(reason));
    }
    if (!checked.is_object()) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("Invalid JSON: the top level is %1, not an object").arg(jsonTypeName(checked)));
    }
    const Json ordered = Json::parse(bytes.constBegin(), bytes.constEnd());
    return fromStd(ordered.dump(2, ' ', false, Json::error_handler_t::replace));
}

} // namespace quillbay
