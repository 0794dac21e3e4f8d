#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace quillbay {

/** Code points of the "Material Icons" font that the rail and its dialogs draw. */
namespace Glyph {
inline constexpr char16_t add = 0xE145;
inline constexpr char16_t settings = 0xE8B8;
inline constexpr char16_t newFolder = 0xE2CC;
inline constexpr char16_t openFolder = 0xE2C8;
} // namespace Glyph

/** The font of the glyphs, at a pixel size. */
QFont glyphFont(int pixelSize);

/** The glyph drawn in one colour as an icon of `pixelSize` logical pixels, sharp on high-density screens. */
QIcon glyphIcon(char16_t glyph, int pixelSize, const QColor &color);

/**
 * A flat round icon button showing one glyph in the theme's icon colour, with a faint round
 * highlight on hover and press.
 */
class GlyphButton : public QAbstractButton
{
    Q_OBJECT

public:
    GlyphButton(char16_t glyph, int glyphSize, QWidget *parent = nullptr);

    char16_t glyph() const { return m_glyph; }
    int glyphSize() const { return m_glyphSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    char16_t m_glyph = 0;
    int m_glyphSize = 24;
};

} // namespace quillbay
