#include "models/ThemeModel.h"

#include "platform/Exception.h"

#include <limits>

namespace quillbay {

namespace {
const Json &member(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid theme: %1 is missing").arg(QLatin1String(key)));
    }
    return *it;
}

[[noreturn]] void wrongType(const char *key, const char *expected, const Json &value)
{
    throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid theme: %1 must be %2, not %3")
                        .arg(QLatin1String(key), QLatin1String(expected), QLatin1String(value.type_name())));
}

QString readText(const Json &object, const char *key)
{
    const Json &value = member(object, key);
    if (!value.is_string()) {
        wrongType(key, "a string", value);
    }
    return fromStd(value.get<std::string>());
}

Argb readColour(const Json &object, const char *key)
{
    const Json &value = member(object, key);
    // Parsed files hold non-negative integers as unsigned, JSON built in code may hold them signed.
    const bool inRange = value.is_number_unsigned()
        ? value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()
        : value.is_number_integer() && value.get<std::int64_t>() >= 0
            && value.get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max();
    if (inRange) {
        return static_cast<Argb>(value.get<std::uint64_t>());
    }
    wrongType(key, "a colour from 0 to 4294967295", value);
}

template<typename T> void replace(T &field, const std::optional<T> &change)
{
    if (change) {
        field = *change;
    }
}
} // namespace

ThemeModel ThemeModel::copyWith(const Changes &changes) const
{
    ThemeModel copy = *this;
    replace(copy.name, changes.name);
    replace(copy.primary, changes.primary);
    replace(copy.background, changes.background);
    if (changes.clearBackgroundImage) {
        copy.backgroundImagePath.reset();
    } else if (changes.backgroundImagePath) {
        copy.backgroundImagePath = changes.backgroundImagePath;
    }
    replace(copy.surface, changes.surface);
    replace(copy.surfaceVariant, changes.surfaceVariant);
    replace(copy.textPrimary, changes.textPrimary);
    replace(copy.textSecondary, changes.textSecondary);
    replace(copy.textDisabled, changes.textDisabled);
    replace(copy.iconColor, changes.iconColor);
    replace(copy.containerColor, changes.containerColor);
    replace(copy.containerColor1, changes.containerColor1);
    replace(copy.containerColor2, changes.containerColor2);
    replace(copy.buttonBackgroundColor, changes.buttonBackgroundColor);
    replace(copy.error, changes.error);
    replace(copy.success, changes.success);
    replace(copy.warning, changes.warning);
    replace(copy.info, changes.info);
    return copy;
}

Json ThemeModel::toJson() const
{
    Json json = Json::object();
    json["name"] = toStd(name);
    json["isDark"] = isDark;
    json["primary"] = primary;
    json["background"] = background;
    json["backgroundImagePath"] = backgroundImagePath ? Json(toStd(*backgroundImagePath)) : Json(nullptr);
    json["surface"] = surface;
    json["surfaceVariant"] = surfaceVariant;
    json["textPrimary"] = textPrimary;
    json["textSecondary"] = textSecondary;
    json["textDisabled"] = textDisabled;
    json["iconColor"] = iconColor;
    json["containerColor"] = containerColor;
    json["containerColor1"] = containerColor1;
    json["containerColor2"] = containerColor2;
    json["buttonBackgroundColor"] = buttonBackgroundColor;
    json["error"] = error;
    json["success"] = success;
    json["warning"] = warning;
    json["info"] = info;
    return json;
}

ThemeModel ThemeModel::fromJson(const Json &json)
{
    if (!json.is_object()) {
        throw Exception(ErrorKind::InvalidInput, 
            QStringLiteral("Invalid theme: expected a JSON object, not %1").arg(QLatin1String(json.type_name())));
    }
    ThemeModel model;
    model.name = readText(json, "name");
    const Json &dark = member(json, "isDark");
    if (!dark.is_boolean()) {
        wrongType("isDark", "a boolean", dark);
    }
    model.isDark = dark.get<bool>();
    model.primary = readColour(json, "primary");
    model.background = readColour(json, "background");
    const Json &marker = member(json, "backgroundImagePath");
    if (marker.is_string()) {
        model.backgroundImagePath = fromStd(marker.get<std::string>());
    } else if (!marker.is_null()) {
        wrongType("backgroundImagePath", "a string or null", marker);
    }
    model.surface = readColour(json, "surface");
    model.surfaceVariant = readColour(json, "surfaceVariant");
    model.textPrimary = readColour(json, "textPrimary");
    model.textSecondary = readColour(json, "textSecondary");
    model.textDisabled = readColour(json, "textDisabled");
    model.iconColor = readColour(json, "iconColor");
    model.containerColor = readColour(json, "containerColor");
    model.containerColor1 = readColour(json, "containerColor1");
    model.containerColor2 = readColour(json, "containerColor2");
    model.buttonBackgroundColor = readColour(json, "buttonBackgroundColor");
    model.error = readColour(json, "error");
    model.success = readColour(json, "success");
    model.warning = readColour(json, "warning");
    model.info = readColour(json, "info");
    return model;
}

} // namespace quillbay
