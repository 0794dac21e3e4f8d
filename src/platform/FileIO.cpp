#include "platform/FileIO.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillbay {

namespace {

const QString notRegularFile = QStringLiteral("not a regular file");
const QString linkToNothing = QStringLiteral("a link to something that does not exist");

// Why a path of the kind "other" is no file to read or write.
QString reasonForOther(const QFileInfo &info)
{
    return info.isSymLink() && !info.exists() ? linkToNothing : notRegularFile;
}

[[noreturn]] void refuseReading(const QString &path, const QString &reason)
{
    throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot read %1: %2").arg(path, reason));
}

} // namespace

EntryKind entryKind(const QString &path)
{
    // QFileInfo looks through links; a pipe, socket or device is neither a folder nor a file.
    const QFileInfo info(path);
    if (info.isDir()) {
        return EntryKind::Folder;
    }
    if (info.isFile()) {
        return EntryKind::File;
    }
    return info.exists() || info.isSymLink() ? EntryKind::Other : EntryKind::Missing;
}

bool isRegularFile(const QString &path)
{
    return entryKind(path) == EntryKind::File;
}

void openRegularFileForReading(QFile &file, const QString &path)
{
    const QFileInfo info(path);
    switch (entryKind(path)) {
    case EntryKind::Folder:
        refuseReading(path, QStringLiteral("it is a folder"));
    case EntryKind::Other:
        refuseReading(path, reasonForOther(info));
    case EntryKind::Missing:
    case EntryKind::File:
        break;
    }
#ifdef Q_OS_UNIX
    // What lies at the path may change after the look above. Opened without waiting (a pipe
    // would wait for a writer in open() itself) and checked again on the open descriptor.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        refuseReading(path, qt_error_string(errno));
    }
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        refuseReading(path, notRegularFile);
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString reason = file.errorString();
        ::close(descriptor);
        refuseReading(path, reason);
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuseReading(path, file.errorString());
    }
#endif
}

QByteArray readWholeFile(const QString &path)
{
    QFile file;
    openRegularFileForReading(file, path);
    return file.readAll();
}

void requireWritableFilePath(const QString &path)
{
    const QFileInfo info(path);
    const auto refuse = [&path](const QString &reason) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot write %1: %2").arg(path, reason));
    };
    // QSaveFile follows a link to its target, and creates that target when it is missing: a link
    // could otherwise make a save create a file anywhere, far outside the workspace.
    switch (entryKind(path)) {
    case EntryKind::Folder:
        refuse(QStringLiteral("it is a folder"));
        break;
    case EntryKind::Other:
        // It would replace a pipe, a socket or a device with a regular file.
        refuse(reasonForOther(info));
        break;
    case EntryKind::Missing:
    case EntryKind::File:
        break;
    }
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
    requireWritableFilePath(path);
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
    QFile input;
    openRegularFileForReading(input, source);
    requireWritableFilePath(target);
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
