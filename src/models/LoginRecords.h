#pragma once

#include "utils/Json.h"

#include <QString>

#include <optional>

namespace quillbay {

/** What the client posts to log in. Keys in the order "email", "password", "serverUrl". */
struct LoginRequest
{
    QString email;
    QString password;
    QString serverUrl;

    Json toJson() const;
};

/** The account in a login answer. */
struct User
{
    QString email;
    qint64 id = 0;
    std::optional<QString> name;
    QString repositoryId;

    Json toJson() const;
    /** Throws `Exception` when a required key is missing or has another type. */
    static User fromJson(const JsonValue &json);
};

/** The answer to a successful login. */
struct LoginResponse
{
    QString token;
    User user;

    Json toJson() const;
    static LoginResponse fromJson(const JsonValue &json);
};

} // namespace quillbay
