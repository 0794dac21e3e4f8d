#include "widgets/emoji/EmojiData.h"

#include <QHash>

#include <array>

namespace quillbay {

namespace {

struct Row
{
    char32_t codePoint;
    const char *name;
};

// Written as code points rather than as characters: several of them look alike, and a variation
// selector slipped in by an editor would make an emoji no longer match its row.
constexpr std::array<Row, 174> kRows { {
    { 0x2705, "check mark" },
    { 0x2714, "heavy check mark" },
    { 0x2611, "check box" },
    { 0x1F4DD, "memo" },
    { 0x1F4CB, "clipboard" },
    { 0x1F4C3, "page curl" },
    { 0x1F4C4, "page" },
    { 0x1F4D1, "bookmark tabs" },
    { 0x1F5D2, "spiral notepad" },
    { 0x1F4D4, "notebook" },
    { 0x1F4D5, "closed book" },
    { 0x1F4D9, "orange book" },
    { 0x1F4DA, "books" },
    { 0x1F4CC, "pushpin" },
    { 0x1F4CD, "round pushpin" },
    { 0x1F4CE, "paperclip" },
    { 0x1F587, "linked paperclips" },
    { 0x1F4D2, "ledger" },
    { 0x1F4D3, "notebook" },
    { 0x1F4D6, "open book" },
    { 0x1F4D7, "green book" },
    { 0x1F4D8, "blue book" },
    { 0x1F4DC, "scroll" },
    { 0x1F4F0, "newspaper" },
    { 0x1F5DE, "rolled newspaper" },
    { 0x1F4F1, "mobile phone" },
    { 0x1F4F2, "mobile phone arrow" },
    { 0x1F4BB, "laptop" },
    { 0x1F5A5, "desktop computer" },
    { 0x1F5A8, "printer" },
    { 0x1F4BE, "floppy disk" },
    { 0x1F4BF, "optical disk" },
    { 0x1F4C0, "dvd" },
    { 0x1F4BD, "computer disk" },
    { 0x1F4C1, "file folder" },
    { 0x1F4C2, "open folder" },
    { 0x1F5C2, "card index" },
    { 0x1F5C3, "card file box" },
    { 0x1F5C4, "file cabinet" },
    { 0x1F5D1, "wastebasket" },
    { 0x1F512, "locked" },
    { 0x1F513, "unlocked" },
    { 0x1F50F, "locked pen" },
    { 0x1F510, "locked key" },
    { 0x1F511, "key" },
    { 0x1F5DD, "old key" },
    { 0x1F528, "hammer" },
    { 0x1F6E0, "hammer wrench" },
    { 0x1F5E1, "dagger" },
    { 0x1F52B, "pistol" },
    { 0x1F3F9, "bow arrow" },
    { 0x1F6E1, "shield" },
    { 0x1F527, "wrench" },
    { 0x1F529, "nut bolt" },
    { 0x1F5DC, "clamp" },
    { 0x1F9ED, "compass" },
    { 0x1F9F1, "brick" },
    { 0x1F9F2, "magnet" },
    { 0x1F9F3, "luggage" },
    { 0x1F9F4, "lotion bottle" },
    { 0x1F9F5, "thread" },
    { 0x1F9F6, "yarn" },
    { 0x1F9F7, "safety pin" },
    { 0x1F9F8, "teddy bear" },
    { 0x1F9F9, "broom" },
    { 0x1F9FA, "basket" },
    { 0x1F9FB, "roll paper" },
    { 0x1F9FC, "soap" },
    { 0x1F9FD, "sponge" },
    { 0x1F9FE, "receipt" },
    { 0x1F9FF, "nazar amulet" },
    { 0x1FA70, "ballet shoes" },
    { 0x1FA71, "one-piece swimsuit" },
    { 0x1FA72, "briefs" },
    { 0x1FA73, "shorts" },
    { 0x1FA74, "thong sandal" },
    { 0x1FA75, "light blue heart" },
    { 0x1FA76, "grey heart" },
    { 0x1FA77, "pink heart" },
    { 0x1FA78, "drop of blood" },
    { 0x1FA79, "adhesive bandage" },
    { 0x1FA7A, "stethoscope" },
    { 0x1FA7B, "x-ray" },
    { 0x1FA7C, "crutch" },
    { 0x1FA7D, "test tube" },
    { 0x1FA80, "yo-yo" },
    { 0x1FA81, "kite" },
    { 0x1FA82, "parachute" },
    { 0x1FA83, "boomerang" },
    { 0x1FA84, "magic wand" },
    { 0x1FA85, "piñata" },
    { 0x1FA86, "nesting dolls" },
    { 0x1FA87, "maracas" },
    { 0x1FA88, "flute" },
    { 0x1FA90, "ringed planet" },
    { 0x1FA91, "chair" },
    { 0x1FA92, "razor" },
    { 0x1FA93, "axe" },
    { 0x1FA94, "diya lamp" },
    { 0x1FA95, "banjo" },
    { 0x1FA96, "military helmet" },
    { 0x1FA97, "accordion" },
    { 0x1FA98, "long drum" },
    { 0x1FA99, "coin" },
    { 0x1FA9A, "carpentry saw" },
    { 0x1FA9B, "screwdriver" },
    { 0x1FA9C, "ladder" },
    { 0x1FA9D, "hook" },
    { 0x1FA9E, "mirror" },
    { 0x1FA9F, "window" },
    { 0x1FAA0, "plunger" },
    { 0x1FAA1, "sewing needle" },
    { 0x1FAA2, "knot" },
    { 0x1FAA3, "bucket" },
    { 0x1FAA4, "mouse trap" },
    { 0x1FAA5, "toothbrush" },
    { 0x1FAA6, "headstone" },
    { 0x1FAA7, "plaque" },
    { 0x1FAA8, "rock" },
    { 0x1FAA9, "mirror ball" },
    { 0x1FAAA, "identification card" },
    { 0x1FAAB, "low battery" },
    { 0x1FAAC, "hamsa" },
    { 0x1FAAD, "folding hand fan" },
    { 0x1FAAE, "hair pick" },
    { 0x1FAAF, "khanda" },
    { 0x1FAB0, "fly" },
    { 0x1FAB1, "worm" },
    { 0x1FAB2, "beetle" },
    { 0x1FAB3, "cockroach" },
    { 0x1FAB4, "potted plant" },
    { 0x1FAB5, "wood" },
    { 0x1FAB6, "feather" },
    { 0x1FAB7, "lotus" },
    { 0x1FAB8, "coral" },
    { 0x1FAB9, "empty nest" },
    { 0x1FABA, "nest with eggs" },
    { 0x1FABB, "hyacinth" },
    { 0x1FABC, "jellyfish" },
    { 0x1FAC0, "anatomical heart" },
    { 0x1FAC1, "lungs" },
    { 0x1FAC2, "people hugging" },
    { 0x1FAC3, "pregnant man" },
    { 0x1FAC4, "pregnant person" },
    { 0x1FAC5, "person with crown" },
    { 0x1FAD0, "blueberries" },
    { 0x1FAD1, "bell pepper" },
    { 0x1FAD2, "olive" },
    { 0x1FAD3, "flatbread" },
    { 0x1FAD4, "tamale" },
    { 0x1FAD5, "fondue" },
    { 0x1FAD6, "teapot" },
    { 0x1FAD7, "pouring liquid" },
    { 0x1FAD8, "beans" },
    { 0x1FAD9, "jar" },
    { 0x1FADA, "ginger root" },
    { 0x1FADB, "pea pod" },
    { 0x1FAE0, "melting face" },
    { 0x1FAE1, "saluting face" },
    { 0x1FAE2, "face with open eyes and hand over mouth" },
    { 0x1FAE3, "face with peeking eye" },
    { 0x1FAE4, "face with diagonal mouth" },
    { 0x1FAE5, "dotted line face" },
    { 0x1FAE6, "biting lip" },
    { 0x1FAE7, "bubbles" },
    { 0x1FAE8, "shaking face" },
    { 0x1FAE9, "heart hands" },
    { 0x1FAF0, "hand with index finger and thumb crossed" },
    { 0x1FAF1, "rightwards hand" },
    { 0x1FAF2, "leftwards hand" },
    { 0x1FAF3, "palm down hand" },
    { 0x1FAF4, "palm up hand" },
    { 0x1FAF5, "pointing hand" },
    { 0x1FAF6, "heart hands" },
} };

struct Table
{
    QStringList emojis;
    QStringList names;
    QHash<QString, QString> nameOf;
};

const Table &table()
{
    static const Table built = [] {
        Table t;
        t.emojis.reserve(int(kRows.size()));
        t.names.reserve(int(kRows.size()));
        for (const Row &row : kRows) {
            const QString emoji = QString::fromUcs4(&row.codePoint, 1);
            const QString name = QString::fromUtf8(row.name);
            t.emojis.append(emoji);
            t.names.append(name);
            t.nameOf.insert(emoji, name);
        }
        return t;
    }();
    return built;
}

} // namespace

const QStringList &EmojiData::availableEmojis()
{
    return table().emojis;
}

const QStringList &EmojiData::names()
{
    return table().names;
}

std::optional<QString> EmojiData::getName(const QString &emoji)
{
    const auto it = table().nameOf.constFind(emoji);
    if (it == table().nameOf.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

} // namespace quillbay
