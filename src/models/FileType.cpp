#include "models/FileType.h"

#include "platform/Paths.h"

#include <array>

namespace quillbay::FileTypeExtension {

namespace {

struct ExtensionRow
{
    const char *extension;
    FileType type;
};

// Looked up from the top, first match wins.
constexpr std::array kExtensionTable {
    ExtensionRow { ".test", FileType::test },
    ExtensionRow { ".md", FileType::markdown },
    ExtensionRow { ".txt", FileType::text },
    ExtensionRow { ".ns", FileType::notes },
    ExtensionRow { ".mp4", FileType::video },
    ExtensionRow { ".webm", FileType::video },
    ExtensionRow { ".jpg", FileType::image },
    ExtensionRow { ".jpeg", FileType::image },
    ExtensionRow { ".png", FileType::image },
    ExtensionRow { ".jfif", FileType::image },
    ExtensionRow { ".gif", FileType::image },
    ExtensionRow { ".js", FileType::code },
    ExtensionRow { ".xml", FileType::code },
    ExtensionRow { ".java", FileType::code },
    ExtensionRow { ".css", FileType::code },
    ExtensionRow { ".html", FileType::code },
    ExtensionRow { ".config", FileType::code },
    ExtensionRow { ".workspace", FileType::code },
    ExtensionRow { ".json", FileType::code },
};

} // namespace

FileType fromExtension(const QString &extension)
{
    const QString lower = extension.toLower();
    for (const ExtensionRow &row : kExtensionTable) {
        if (lower == QLatin1String(row.extension)) {
            return row.type;
        }
    }
    return FileType::unsupported;
}

FileType fromFileName(const QString &path)
{
    return fromExtension(Paths::extension(path));
}

QString displayName(FileType type)
{
    switch (type) {
    case FileType::markdown:
        return QStringLiteral("Markdown");
    case FileType::text:
        return QStringLiteral("Text");
    case FileType::image:
        return QStringLiteral("Image");
    case FileType::test:
        return QStringLiteral("Test");
    case FileType::video:
        return QStringLiteral("Video");
    case FileType::notes:
        return QStringLiteral("Notes");
    case FileType::unsupported:
        return QStringLiteral("Unsupported");
    case FileType::code:
        return QStringLiteral("Code");
    }
    return QString(); // not reached: every member is handled above
}

QString defaultExtension(FileType type)
{
    switch (type) {
    case FileType::markdown:
        return QStringLiteral(".md");
    case FileType::text:
        return QStringLiteral(".txt");
    case FileType::image:
        return QStringLiteral(".png");
    case FileType::test:
        return QStringLiteral(".test");
    case FileType::video:
        return QStringLiteral(".mp4");
    case FileType::notes:
        return QStringLiteral(".ns");
    case FileType::unsupported:
        return QString();
    case FileType::code:
        return QStringLiteral(".js");
    }
    return QString(); // not reached: every member is handled above
}

QList<FileType> selectableTypes()
{
    return { FileType::markdown, FileType::text, FileType::image, FileType::test, FileType::video, FileType::notes,
        FileType::code };
}

} // namespace quillbay::FileTypeExtension
