#pragma once

#include <QColor>
#include <QIcon>

namespace quillbay {

/** Line glyphs of the tree and the workspace header, drawn in one colour at any scale. */
namespace TreeGlyphs {

enum class Glyph
{
    folder,
    arrowRight,
    arrowDown,
    search,
    searchOff,
    plus,
    folderCopy,
    file
};

/** The glyph's icon; drawn once per glyph, colour and size, then shared (UI thread only). */
QIcon icon(Glyph glyph, const QColor &color, int size = 16);

} // namespace TreeGlyphs

} // namespace quillbay
