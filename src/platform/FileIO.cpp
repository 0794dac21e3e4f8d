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

namespace {

// The one case where writing into the file itself is allowed: it is a file we may write, in a
// folder where no temporary file can be made. Everywhere else the replacement stays atomic.
bool mayWriteInPlace(const QString &path)
{
    // QSaveFile writes through links, so the folder that matters is the one of the link's target.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) {
        return false;
    }
    const QFileInfo file(target);
    return file.isFile() && file.isWritable() && !QFileInfo(file.absolutePath()).isWritable();
}

} // namespace

void writeFileAtomically(
    const QString &path, const QByteArray &content, std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    // QSaveFile falls back only when it fails to create its temporary file for lack of access.
    file.setDirectWriteFallback(mayWriteInPlace(path));
    if (!file.open(QIODevice::WriteOnly)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    if (permissions && !file.setPermissions(*permissions)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Exception(
            ErrorKind::FileSystem, QStringLiteral("Cannot set the permissions of %1: %2").arg(path, reason));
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

void copyFileAtomically(const QString &source, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot read %1: %2").arg(source, input.errorString()));
    }
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot write %1: %2").arg(target, output.errorString()));
    }
    // In pieces, so a large video never has to fit in memory at once.
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    while (true) {
        const qint64 read = input.read(buffer.data(), buffer.size());
        if (read < 0) {
            const QString reason = input.errorString();
            output.cancelWriting();
            throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot read %1: %2").arg(source, reason));
        }
        if (read == 0) {
            break;
        }
        if (output.write(buffer.constData(), read) != read) {
            const QString reason = output.errorString();
            output.cancelWriting();
            throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot write %1: %2").arg(target, reason));
        }
    }
    if (!output.commit()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot write %1: %2").arg(target, output.errorString()));
    }
}

void requireListableFolder(const QFileInfo &folder)
{
    if (!folder.isReadable() || !folder.isExecutable()) {
        throw Exception(
            ErrorKind::FileSystem, QStringLiteral("Cannot list %1: permission denied").arg(folder.filePath()));
    }
}

void createFolderWithParents(const QString &path)
{
    if (!QDir().mkpath(path)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot create folder %1").arg(path));
    }
}

bool pathTaken(const QString &path)
{
    // A dangling link is "nothing" to QFileInfo::exists, yet it occupies the name.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace quillbay
