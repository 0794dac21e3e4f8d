#pragma once

#include <QIcon>
#include <QString>

namespace quillbay {

struct CustomColors;

/**
 * The file-kind icons drawn in front of file names, rendered from the SVG assets under
 * ":/assets/icons/" in one colour. Each kind is drawn once, with the icon colour current at that
 * moment, and kept for the life of the process: a later theme change does not recolour an icon
 * that has already been drawn.
 */
class CustomIcons
{
public:
    /** Logical size of every icon, in device-independent pixels. */
    static constexpr int kIconSize = 14;

    /**
     * The icon for a kind's shown name ("Markdown", "Code", ...), tinted with `colors.iconColor`
     * when it is first asked for. The same object is returned for a name every time. A name
     * without an asset gives a null icon, so nothing is drawn in its place.
     */
    static const QIcon &getIcon(const QString &name, const CustomColors &colors);
};

} // namespace quillbay
