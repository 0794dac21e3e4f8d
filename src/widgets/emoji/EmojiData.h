#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillbay {

/**
 * The emoji the pickers offer, fixed at build time: 174 single code points (no variation
 * selectors), each with its lower-case English name. The first 55 are a hand-picked set of
 * office and tool symbols; the rest are the newer objects, animals, food, faces and hands in
 * code-point order.
 */
class EmojiData
{
public:
    /** Every emoji of the table, in table order. */
    static const QStringList &availableEmojis();

    /** The emoji's name; none for an emoji that is not in the table. */
    static std::optional<QString> getName(const QString &emoji);

    /** The names in table order, parallel to `availableEmojis()`. */
    static const QStringList &names();
};

} // namespace quillbay
