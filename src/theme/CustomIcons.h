#pragma once

#include <QIcon>
#include <QString>

namespace quillbay {

struct CustomColors;

/**
 * The file-kind icons drawn in front of file names, rendered from the SVG assets under
 * ":/assets/icons/" in one colour. Each kind is drawn once per icon colour and kept for the life
 * of the process, so a theme change gives icons in the new theme's colour.
 */
class CustomIcons
{
public:
    /** Logical size of every icon, in device-independent pixels. */
    static constexpr int kIconSize = 14;

    /**
     * The icon for a kind's shown name ("Markdown", "Code", ...), tinted with `colors.iconColor`.
     * The same object is returned for a name and a colour every time. A name
     * without an asset gives a null icon, so nothing is drawn in its place.
     */
    static const QIcon &getIcon(const QString &name, const CustomColors &colors);
};

} // namespace quillbay
