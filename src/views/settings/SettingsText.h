#pragma once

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

/** Large and medium texts take the theme's primary text colour, small ones its secondary one. */
inline QColor color(const QWidget *widget, Style style)
{
    return style == Style::BodySmall ? customColors().textSecondary : widget->palette().color(QPalette::WindowText);
}

/** A label in the style, coloured from the theme applied when it is made. */
inline QLabel *label(const QString &text, Style style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font(label->font(), style));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color(label, style));
    label->setPalette(palette);
    return label;
}

} // namespace SettingsText

} // namespace quillbay
