#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace quillbay {

/** JSON whose key order is the order of insertion: every file format of the application. */
using Json = nlohmann::ordered_json;

std::string toStd(const QString &text);
QString fromStd(const std::string &text);

/** Parses UTF-8 JSON; throws `Exception` carrying the parser's message when it is not JSON. */
Json parseJson(const QByteArray &bytes);

/** Compact JSON (no spaces, no line breaks) as UTF-8; non-ASCII characters stay unescaped. */
QByteArray dumpJson(const Json &json);

/** `parseJson` of a whole file; throws `Exception` when it cannot be read or parsed. */
Json readJsonFile(const QString &path);

/** `dumpJson` written atomically; the parent folder must exist. */
void writeJsonFile(const QString &path, const Json &json);

} // namespace quillbay
