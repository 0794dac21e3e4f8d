#pragma once

#include "utils/Json.h"

#include <QString>
#include <QtGui/qrgb.h>

#include <optional>

namespace quillbay {

/**
 * One theme: its name (also its folder name), a dark flag, sixteen ARGB colours and an
 * optional background-image marker. The marker only says that the theme has a background
 * image; the image file itself is found by `ThemeService::getBackgroundImageFile`.
 */
struct ThemeModel
{
    QString name;
    bool isDark = false;
    QRgb primary = 0;
    QRgb background = 0;
    std::optional<QString> backgroundImagePath;
    QRgb surface = 0;
    QRgb surfaceVariant = 0;
    QRgb textPrimary = 0;
    QRgb textSecondary = 0;
    QRgb textDisabled = 0;
    QRgb iconColor = 0;
    QRgb containerColor = 0;
    QRgb containerColor1 = 0;
    QRgb containerColor2 = 0;
    QRgb buttonBackgroundColor = 0;
    QRgb error = 0;
    QRgb success = 0;
    QRgb warning = 0;
    QRgb info = 0;

    /** The fields `copyWith` replaces; each one left empty keeps its value. */
    struct Changes
    {
        std::optional<QString> name = {};
        std::optional<QRgb> primary = {};
        std::optional<QRgb> background = {};
        std::optional<QString> backgroundImagePath = {};
        /** Removes the marker; wins over `backgroundImagePath`. */
        bool clearBackgroundImage = false;
        std::optional<QRgb> surface = {};
        std::optional<QRgb> surfaceVariant = {};
        std::optional<QRgb> textPrimary = {};
        std::optional<QRgb> textSecondary = {};
        std::optional<QRgb> textDisabled = {};
        std::optional<QRgb> iconColor = {};
        std::optional<QRgb> containerColor = {};
        std::optional<QRgb> containerColor1 = {};
        std::optional<QRgb> containerColor2 = {};
        std::optional<QRgb> buttonBackgroundColor = {};
        std::optional<QRgb> error = {};
        std::optional<QRgb> success = {};
        std::optional<QRgb> warning = {};
        std::optional<QRgb> info = {};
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
    static ThemeModel fromJson(const Json &json);

    bool operator==(const ThemeModel &) const = default;
};

} // namespace quillbay
