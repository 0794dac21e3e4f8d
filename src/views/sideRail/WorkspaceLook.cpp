#include "views/sideRail/WorkspaceLook.h"

#include "platform/Paths.h"
#include "services/FileManager.h"

#include <QStringList>

namespace quillbay::WorkspaceLook {

QString initials(const QString &name)
{
    return initialsAsWritten(name.toUpper());
}

QString initialsAsWritten(const QString &name)
{
    QString text = name.simplified();
    if (text.isEmpty()) {
        text = QStringLiteral("Untitled");
    }
    QString result;
    const QStringList words = text.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        // The whole first character, also when it takes two UTF-16 units (an emoji, say).
        const QString &word = words.at(i);
        const bool pair = word.size() > 1 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate();
        result += word.left(pair ? 2 : 1);
    }
    return result;
}

bool isPictureFile(const QString &path)
{
    static const QStringList extensions { QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
        QStringLiteral(".gif"), QStringLiteral(".bmp") };
    return extensions.contains(Paths::extension(path).toLower());
}

QString picture(const QString &folder)
{
    const QString config = FileManager::instance().getConfigFolder(folder);
    if (config.isEmpty()) {
        return {};
    }
    for (const QString &file : FileManager::instance().getFilesWithin(config)) {
        if (isPictureFile(file)) {
            return file;
        }
    }
    return {};
}

} // namespace quillbay::WorkspaceLook
