#pragma once

#include "models/ThemeModel.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillbay {

/** One colour of a theme by its key ("background"): how to read it and how to replace it. */
struct ThemeColorField
{
    QString key;
    Argb ThemeModel::*member = nullptr;
    std::optional<Argb> ThemeModel::Changes::*change = nullptr;
};

/** One colour row of the theme editor: the key and the label shown above it. */
struct ThemeColorRowInfo
{
    QString key;
    QString label;
};

namespace ThemeColors {

/** The sixteen colour keys of a theme, in the record's field order. */
const QList<ThemeColorField> &fields();

/** The colour of `key`; none for a key that is not a colour. */
std::optional<Argb> color(const ThemeModel &model, const QString &key);

/** A copy of the theme with that one colour replaced; an unknown key gives the theme unchanged. */
ThemeModel withColor(const ThemeModel &model, const QString &key, Argb color);

/** The editor's rows under "Custom Colors", in order. */
const QList<ThemeColorRowInfo> &customRows();
/** The editor's rows under "Base Theme Colors", in order. */
const QList<ThemeColorRowInfo> &baseRows();

/** "#" and the eight lower-case hexadecimal digits of the value, leading zeros kept. */
QString toText(Argb color);

/**
 * The colour a field's text names: exactly nine characters, "#" first, then eight hexadecimal
 * digits in either case. Anything else (shorter, longer, a sign or a space) gives none.
 */
std::optional<Argb> fromText(const QString &text);

} // namespace ThemeColors

} // namespace quillbay
