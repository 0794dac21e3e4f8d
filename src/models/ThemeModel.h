#pragma once

#include "utils/Json.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillbay {

/** A colour as one unsigned 32-bit number, 0xAARRGGBB (the same value Qt calls QRgb). */
using Argb = quint32;

/**
 * One theme: its name (also its folder name), a dark flag, sixteen ARGB colours and an
 * optional background-image marker. The marker only says that the theme has a background
 * image; the image file itself is found by `ThemeService::getBackgroundImageFile`.
 */
struct ThemeModel
{
    QString name;
    bool isDark = false;
    Argb primary = 0;
    Argb background = 0;
    std::optional<QString> backgroundImagePath;
    Argb surface = 0;
    Argb surfaceVariant = 0;
    Argb textPrimary = 0;
    Argb textSecondary = 0;
    Argb textDisabled = 0;
    Argb iconColor = 0;
    Argb containerColor = 0;
    Argb containerColor1 = 0;
    Argb containerColor2 = 0;
    Argb buttonBackgroundColor = 0;
    Argb error = 0;
    Argb success = 0;
    Argb warning = 0;
    Argb info = 0;

    /** The fields `copyWith` replaces; each one left empty keeps its value. */
    struct Changes
    {
        std::optional<QString> name = {};
        std::optional<Argb> primary = {};
        std::optional<Argb> background = {};
        std::optional<QString> backgroundImagePath = {};
        /** Removes the marker; wins over `backgroundImagePath`. */
        bool clearBackgroundImage = false;
        std::optional<Argb> surface = {};
        std::optional<Argb> surfaceVariant = {};
        std::optional<Argb> textPrimary = {};
        std::optional<Argb> textSecondary = {};
        std::optional<Argb> textDisabled = {};
        std::optional<Argb> iconColor = {};
        std::optional<Argb> containerColor = {};
        std::optional<Argb> containerColor1 = {};
        std::optional<Argb> containerColor2 = {};
        std::optional<Argb> buttonBackgroundColor = {};
        std::optional<Argb> error = {};
        std::optional<Argb> success = {};
        std::optional<Argb> warning = {};
        std::optional<Argb> info = {};
    };

    /** A copy with the given changes; `isDark` is never changed. */
    ThemeModel copyWith(const Changes &changes) const;

    /** The 19 keys in field order; colours as unsigned decimal integers, the marker as a string or null. */
    Json toJson() const;
    /**
     * The inverse of `toJson`: every key must be present with its own type (colours integers
     * from 0 to 0xFFFFFFFF, the marker a string or null). Throws `Exception` naming the key at
     * fault. Unknown keys are ignored.
     */
    static ThemeModel fromJson(const JsonValue &json);

    bool operator==(const ThemeModel &) const = default;
};

} // namespace quillbay
