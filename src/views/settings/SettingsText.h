#pragma once

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>

#include "theme/AppTheme.h"

namespace quillbay {

/** The text styles the settings pages use, in logical pixels. */
namespace SettingsText {

enum class Style
{
    TitleLarge, ///< page and section titles
    TitleMedium, ///< a setting's name
    BodySmall, ///< a setting's explanation, the tab bar's titles
};

inline QFont font(const QFont &base, Style style)
{
    QFont font = base;
    switch (style) {
    case Style::TitleLarge:
        font.setPixelSize(22);
        font.setWeight(QFont::Normal);
        break;
    case Style::TitleMedium:
        font.setPixelSize(16);
        font.setWeight(QFont::Medium);
        break;
    case Style::BodySmall:
        font.setPixelSize(12);
        font.setWeight(QFont::Normal);
        break;
    }
    return font;
}

/**
 * The secondary text colour where it reads on the settings' fills; otherwise the theme colour
 * nearest to it that does (in the built-in themes it falls just short on the dialog's colour).
 */
inline QColor smallTextColor()
{
    const CustomColors colors = customColors();
    return appliedInks().readableOn(colors.textSecondary,
        { colors.containerColor2, composite(colors.containerColor1, colors.containerColor2) }, textContrast);
}

/** Large and medium texts take the theme's primary text colour, small ones its secondary one. */
inline QColor color(const QWidget *widget, Style style)
{
    return style == Style::BodySmall ? smallTextColor() : widget->palette().color(QPalette::WindowText);
}

/**
 * A label in one of the styles. Its colour follows the theme: on every theme change the window
 * installs a new palette, and the label takes its colour again then.
 */
class Label : public QLabel
{
public:
    Label(const QString &text, Style style, QWidget *parent)
        : QLabel(text, parent)
        , m_style(style)
    {
        setFont(SettingsText::font(QLabel::font(), style));
        applyColor();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // The window's palette reaches its children as a palette change: a theme change.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
            applyColor();
        }
    }

private:
    void applyColor()
    {
        const QColor color = m_style == Style::BodySmall ? smallTextColor()
                                                         : QApplication::palette(this).color(QPalette::WindowText);
        // Setting the colour sends a palette change of its own; the second round finds it set.
        if (palette().color(QPalette::WindowText) == color && testAttribute(Qt::WA_SetPalette)) {
            return;
        }
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, color);
        setPalette(palette);
    }

    Style m_style = Style::TitleLarge;
};

inline QLabel *label(const QString &text, Style style, QWidget *parent)
{
    return new Label(text, style, parent);
}

} // namespace SettingsText

} // namespace quillbay
