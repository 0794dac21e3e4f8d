#include "models/ThemeModel.h"

#include "utils/JsonReader.h"

namespace quillbay {

namespace {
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

ThemeModel ThemeModel::fromJson(const JsonValue &json)
{
    const JsonReader reader(json, QStringLiteral("theme"));
    ThemeModel model;
    model.name = reader.text("name");
    model.isDark = reader.boolean("isDark");
    model.primary = reader.colour("primary");
    model.background = reader.colour("background");
    model.backgroundImagePath = reader.nullableText("backgroundImagePath");
    model.surface = reader.colour("surface");
    model.surfaceVariant = reader.colour("surfaceVariant");
    model.textPrimary = reader.colour("textPrimary");
    model.textSecondary = reader.colour("textSecondary");
    model.textDisabled = reader.colour("textDisabled");
    model.iconColor = reader.colour("iconColor");
    model.containerColor = reader.colour("containerColor");
    model.containerColor1 = reader.colour("containerColor1");
    model.containerColor2 = reader.colour("containerColor2");
    model.buttonBackgroundColor = reader.colour("buttonBackgroundColor");
    model.error = reader.colour("error");
    model.success = reader.colour("success");
    model.warning = reader.colour("warning");
    model.info = reader.colour("info");
    return model;
}

} // namespace quillbay
