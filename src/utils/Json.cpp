#include "utils/Json.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"

namespace quillbay {

std::string toStd(const QString &text)
{
    return text.toStdString();
}

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

Json parseJson(const QByteArray &bytes)
{
    try {
        return Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const Json::exception &error) {
        throw Exception(ErrorKind::InvalidInput, QString::fromUtf8(error.what()));
    }
}

QByteArray dumpJson(const Json &json)
{
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

Json readJsonFile(const QString &path)
{
    return parseJson(readWholeFile(path));
}

void writeJsonFile(const QString &path, const Json &json)
{
    writeFileAtomically(path, dumpJson(json));
}

} // namespace quillbay
