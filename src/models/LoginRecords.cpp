#include "models/LoginRecords.h"

#include "utils/JsonReader.h"

namespace quillbay {

Json LoginRequest::toJson() const
{
    Json json = Json::object();
    json["email"] = toStd(email);
    json["password"] = toStd(password);
    json["serverUrl"] = toStd(serverUrl);
    return json;
}

Json User::toJson() const
{
    Json json = Json::object();
    json["email"] = toStd(email);
    json["id"] = id;
    json["name"] = name ? Json(toStd(*name)) : Json(nullptr);
    json["repositoryId"] = toStd(repositoryId);
    return json;
}

User User::fromJson(const JsonValue &json)
{
    const JsonReader reader(json, QStringLiteral("user"));
    User user;
    user.email = reader.text("email");
    user.id = reader.integer("id");
    // A server that leaves the name out means the same as one that sends null.
    user.name = reader.contains("name") ? reader.nullableText("name") : std::nullopt;
    user.repositoryId = reader.text("repositoryId");
    return user;
}

Json LoginResponse::toJson() const
{
    Json json = Json::object();
    json["token"] = toStd(token);
    json["user"] = user.toJson();
    return json;
}

LoginResponse LoginResponse::fromJson(const JsonValue &json)
{
    const JsonReader reader(json, QStringLiteral("login answer"));
    LoginResponse response;
    response.token = reader.text("token");
    response.user = User::fromJson(reader.child("user").object());
    return response;
}

} // namespace quillbay
