#include "views/settings/theme/ThemeColors.h"

namespace quillbay {

namespace ThemeColors {

const QList<ThemeColorField> &fields()
{
    using M = ThemeModel;
    using C = ThemeModel::Changes;
    static const QList<ThemeColorField> table {
        { QStringLiteral("primary"), &M::primary, &C::primary },
        { QStringLiteral("background"), &M::background, &C::background },
        { QStringLiteral("surface"), &M::surface, &C::surface },
        { QStringLiteral("surfaceVariant"), &M::surfaceVariant, &C::surfaceVariant },
        { QStringLiteral("textPrimary"), &M::textPrimary, &C::textPrimary },
        { QStringLiteral("textSecondary"), &M::textSecondary, &C::textSecondary },
        { QStringLiteral("textDisabled"), &M::textDisabled, &C::textDisabled },
        { QStringLiteral("iconColor"), &M::iconColor, &C::iconColor },
        { QStringLiteral("containerColor"), &M::containerColor, &C::containerColor },
        { QStringLiteral("containerColor1"), &M::containerColor1, &C::containerColor1 },
        { QStringLiteral("containerColor2"), &M::containerColor2, &C::containerColor2 },
        { QStringLiteral("buttonBackgroundColor"), &M::buttonBackgroundColor, &C::buttonBackgroundColor },
        { QStringLiteral("error"), &M::error, &C::error },
        { QStringLiteral("success"), &M::success, &C::success },
        { QStringLiteral("warning"), &M::warning, &C::warning },
        { QStringLiteral("info"), &M::info, &C::info },
    };
    return table;
}

namespace {
const ThemeColorField *find(const QString &key)
{
    for (const ThemeColorField &field : fields()) {
        if (field.key == key) {
            return &field;
        }
    }
    return nullptr;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
} // namespace

std::optional<Argb> color(const ThemeModel &model, const QString &key)
{
    const ThemeColorField *field = find(key);
    if (!field) {
        return std::nullopt;
    }
    return model.*(field->member);
}

ThemeModel withColor(const ThemeModel &model, const QString &key, Argb color)
{
    const ThemeColorField *field = find(key);
    if (!field) {
        return model;
    }
    ThemeModel::Changes changes;
    changes.*(field->change) = color;
    return model.copyWith(changes);
}

const QList<ThemeColorRowInfo> &customRows()
{
    static const QList<ThemeColorRowInfo> rows {
        { QStringLiteral("containerColor"), QStringLiteral("Container Color") },
        { QStringLiteral("containerColor1"), QStringLiteral("Container Color 1") },
        { QStringLiteral("containerColor2"), QStringLiteral("Container Color 2") },
        { QStringLiteral("buttonBackgroundColor"), QStringLiteral("Button Background") },
        { QStringLiteral("iconColor"), QStringLiteral("Icon Color") },
        { QStringLiteral("textPrimary"), QStringLiteral("Primary Text") },
        { QStringLiteral("textSecondary"), QStringLiteral("Secondary Text") },
    };
    return rows;
}

const QList<ThemeColorRowInfo> &baseRows()
{
    static const QList<ThemeColorRowInfo> rows {
        { QStringLiteral("primary"), QStringLiteral("Highlighted Text Color") },
        { QStringLiteral("surface"), QStringLiteral("Highlighted Details Color") },
        { QStringLiteral("background"), QStringLiteral("Background") },
    };
    return rows;
}

QString toText(Argb color)
{
    return QStringLiteral("#%1").arg(color, 8, 16, QLatin1Char('0'));
}

std::optional<Argb> fromText(const QString &text)
{
    if (text.size() != 9 || text.front() != u'#') {
        return std::nullopt;
    }
    const QStringView digits = QStringView(text).mid(1);
    for (QChar c : digits) {
        if (!isHexDigit(c)) {
            return std::nullopt;
        }
    }
    return digits.toUInt(nullptr, 16);
}

} // namespace ThemeColors

} // namespace quillbay
