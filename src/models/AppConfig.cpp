#include "models/AppConfig.h"

#include "platform/Exception.h"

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

[[noreturn]] void wrongType(const char *key, const char *expected, const Json &value)
{
    throw Exception(ErrorKind::InvalidInput,
        QStringLiteral("Invalid config: %1 must be %2, not %3")
            .arg(QLatin1String(key), QLatin1String(expected), QLatin1String(value.type_name())));
}

// Missing and null members read as their defaults; any other type than the expected one fails.
const Json *optionalMember(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

QString readText(const Json &object, const char *key)
{
    const Json *value = optionalMember(object, key);
    if (!value) {
        return QString();
    }
    if (!value->is_string()) {
        wrongType(key, "a string", *value);
    }
    return fromStd(value->get<std::string>());
}

QStringList readTextList(const Json &object, const char *key)
{
    const Json *value = optionalMember(object, key);
    if (!value) {
        return QStringList();
    }
    if (!value->is_array()) {
        wrongType(key, "a list", *value);
    }
    QStringList list;
    for (const Json &element : *value) {
        if (!element.is_string()) {
            throw Exception(ErrorKind::InvalidInput,
                QStringLiteral("Invalid config: every element of %1 must be a string, not %2")
                    .arg(QLatin1String(key), QLatin1String(element.type_name())));
        }
        list << fromStd(element.get<std::string>());
    }
    return list;
}

bool readBool(const Json &object, const char *key)
{
    const Json *value = optionalMember(object, key);
    if (!value) {
        return false;
    }
    if (!value->is_boolean()) {
        wrongType(key, "a boolean", *value);
    }
    return value->get<bool>();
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
    return json;
}

QString AppConfig::toJsonString() const
{
    return QString::fromUtf8(dumpJson(toJson()));
}

AppConfig AppConfig::fromJson(const Json &json)
{
    if (!json.is_object()) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("Invalid config: expected a JSON object, not %1").arg(QLatin1String(json.type_name())));
    }
    const auto theme = json.find("selectedTheme");
    if (theme == json.end()) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid config: selectedTheme is missing"));
    }
    if (!theme->is_string()) {
        wrongType("selectedTheme", "a string", *theme);
    }

    AppConfig config;
    config.selectedTheme = fromStd(theme->get<std::string>());
    config.workspacePaths = readTextList(json, "workspacePaths");
    config.serverUrl = readText(json, "serverUrl");
    config.email = readText(json, "email");
    config.fileshash = readText(json, "fileshash");
    config.repoId = readText(json, "repoId");
    config.token = readText(json, "token");
    config.syncedWorkspaces = readTextList(json, "syncedWorkspaces");
    config.showConfigFiles = readBool(json, "showConfigFiles");
    return config;
}

AppConfig AppConfig::fromJsonString(const QString &text)
{
    return fromJson(parseJson(text.toUtf8()));
}

} // namespace quillbay
