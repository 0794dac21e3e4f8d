#include "models/AppConfig.h"

#include "platform/Exception.h"
#include "utils/JsonReader.h"

namespace quillbay {

namespace {
Json toJsonArray(const QStringList &list)
{
    Json array = Json::array();
    for (const QString &entry : list) {
        array.push_back(toStd(entry));
    }
    return array;
}

} // namespace

Json AppConfig::toJson() const
{
    Json json = Json::object();
    json["selectedTheme"] = toStd(selectedTheme);
    json["workspacePaths"] = toJsonArray(workspacePaths);
    json["serverUrl"] = toStd(serverUrl);
    json["email"] = toStd(email);
    json["fileshash"] = toStd(fileshash);
    json["repoId"] = toStd(repoId);
    json["token"] = toStd(token);
    json["syncedWorkspaces"] = toJsonArray(syncedWorkspaces);
    json["showConfigFiles"] = showConfigFiles;
    if (requestTimeoutSeconds != DefaultRequestTimeoutSeconds) {
        json["requestTimeoutSeconds"] = requestTimeoutSeconds;
    }
    return json;
}

QString AppConfig::toJsonString() const
{
    return QString::fromUtf8(dumpJson(toJson()));
}

AppConfig AppConfig::fromJson(const JsonValue &json)
{
    const JsonReader reader(json, QStringLiteral("config"));
    AppConfig config;
    config.selectedTheme = reader.text("selectedTheme");
    config.workspacePaths = reader.optionalTextList("workspacePaths");
    config.serverUrl = reader.optionalText("serverUrl");
    config.email = reader.optionalText("email");
    config.fileshash = reader.optionalText("fileshash");
    config.repoId = reader.optionalText("repoId");
    config.token = reader.optionalText("token");
    config.syncedWorkspaces = reader.optionalTextList("syncedWorkspaces");
    config.showConfigFiles = reader.optionalBool("showConfigFiles");
    if (reader.contains("requestTimeoutSeconds")) {
        const std::optional<qint64> seconds = reader.nullableInteger("requestTimeoutSeconds");
        if (seconds) {
            if (*seconds < 1 || *seconds > MaxRequestTimeoutSeconds) {
                throw Exception(ErrorKind::InvalidInput,
                    QStringLiteral("Invalid config: requestTimeoutSeconds must be from 1 to %1")
                        .arg(MaxRequestTimeoutSeconds));
            }
            config.requestTimeoutSeconds = static_cast<int>(*seconds);
        }
    }
    return config;
}

AppConfig AppConfig::fromJsonString(const QString &text)
{
    return fromJson(parseJson(text.toUtf8()));
}

} // namespace quillbay
