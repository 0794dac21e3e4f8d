#pragma once

#include "utils/Json.h"

#include <QString>
#include <QStringList>

namespace quillbay {

/**
 * The application's settings as stored in config.json: one compact JSON object with exactly
 * these nine members in this order (and `requestTimeoutSeconds` after them when it is not the
 * default). A plain value: its JSON form holds every member as it is
 * given. `AppConfigService` holds `token` in the clear in the records it hands out and writes it
 * encrypted; `fileshash` is the password, always encrypted.
 */
struct AppConfig
{
    QString selectedTheme = QStringLiteral("Dark");
    QStringList workspacePaths;
    QString serverUrl;
    QString email;
    QString fileshash;
    QString repoId;
    QString token;
    QStringList syncedWorkspaces;
    bool showConfigFiles = false;
    /** How long a request to the sync server may go without an answer. Written only when it
     *  differs from the default, so files that never set it keep their nine members. */
    int requestTimeoutSeconds = DefaultRequestTimeoutSeconds;

    static constexpr int DefaultRequestTimeoutSeconds = 60;
    static constexpr int MaxRequestTimeoutSeconds = 24 * 60 * 60;

    Json toJson() const;
    /** `toJson()` as compact JSON on one line. */
    QString toJsonString() const;

    /**
     * Reads the file form. `selectedTheme` must be a string; the other members may be missing
     * or null (their defaults), otherwise they must have their own JSON type, and list
     * elements must be strings. Unknown members are ignored. Throws `Exception` naming the member at fault.
     */
    static AppConfig fromJson(const JsonValue &json);
    /** Parses the text first (`parseJson`); a text that is not JSON throws `Exception`. */
    static AppConfig fromJsonString(const QString &text);

    bool operator==(const AppConfig &) const = default;
};

} // namespace quillbay
