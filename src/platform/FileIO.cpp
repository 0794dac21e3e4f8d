#include "platform/FileIO.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quillbay {

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    return file.readAll();
}

void writeFileAtomically(const QString &path, const QByteArray &content,
                         std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    if (permissions && !file.setPermissions(*permissions)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot set the permissions of %1: %2").arg(path, reason));
    }
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
    if (!file.commit()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
}

void requireListableFolder(const QFileInfo &folder)
{
    if (!folder.isReadable() || !folder.isExecutable()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot list %1: permission denied").arg(folder.filePath()));
    }
}

void createFolderWithParents(const QString &path)
{
    if (!QDir().mkpath(path)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot create folder %1").arg(path));
    }
}

} // namespace quillbay
