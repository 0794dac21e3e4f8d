#include "services/sync/WorkspaceZip.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/TransferSize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <list>
#include <memory>

namespace quillbay::WorkspaceZips {

namespace {

const QString FailedToCreate = QStringLiteral("Failed to create zip archive - ZipEncoder returned null");

struct ArchiveDiscarder
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveDiscarder>;

QString archiveError(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

/**
 * Reads the file, but never more than `room` + 1 bytes: a file that grew since it was listed
 * shows as one that no longer fits instead of being read whole into memory.
 */
QByteArray readAtMost(const QString &path, qint64 room)
{
    QFile file;
    openRegularFileForReading(file, path);
    QByteArray bytes = file.read(room + 1);
    if (file.error() != QFileDevice::NoError) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    return bytes;
}

/**
 * The bytes of an archive without entries (the end-of-central-directory record alone). libzip
 * writes no file at all for an archive left empty, yet a workspace whose files all go over the
 * channel still needs its (empty) ZIP, which creates the workspace on the server.
 */
QByteArray emptyArchive()
{
    QByteArray bytes(22, '\0');
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = 5;
    bytes[3] = 6;
    return bytes;
}

/** Adds the bytes (which must live until the archive is written) under the entry name. */
void addToArchive(zip_t *archive, const QByteArray &bytes, const QString &entryName, const QString &localPath)
{
    zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        const QString reason = archiveError(archive);
        if (source) {
            zip_source_free(source);
        }
        throw Exception(ErrorKind::Internal, QStringLiteral("Cannot add %1 to the zip: %2").arg(entryName, reason));
    }
    const QDateTime modified = QFileInfo(localPath).lastModified();
    zip_file_set_mtime(archive, zip_uint64_t(index), time_t(modified.toSecsSinceEpoch()), 0);
}

/** Writes the archive to its file (libzip writes a file of its own and renames it into place). */
void writeArchive(ArchiveHandle archive, bool empty, const QString &zipFile)
{
    if (empty) {
        archive.reset();
        writeFileAtomically(zipFile, emptyArchive());
    } else if (zip_close(archive.get()) != 0) {
        throw Exception(ErrorKind::FileSystem, FailedToCreate);
    } else {
        (void)archive.release();
    }
    if (QFileInfo(zipFile).size() <= 0) {
        throw Exception(ErrorKind::FileSystem, FailedToCreate);
    }
}

} // namespace

Built build(const QString &workspaceFolder, const QString &workspaceName, const WorkspaceListing &sizedListing)
{
    // The system completes the name to a unique one; the folder goes again when anything fails.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/workspace_zip_XXXXXX"));
    if (!folder.isValid()) {
        throw Exception(ErrorKind::FileSystem,
            QStringLiteral("Cannot create a temporary folder for the zip: %1").arg(folder.errorString()));
    }
    Built built;
    built.zip.zipFile = Paths::join(folder.path(), workspaceName + QStringLiteral(".zip"));

    int openError = 0;
    ArchiveHandle archive(
        zip_open(QFile::encodeName(built.zip.zipFile).constData(), ZIP_CREATE | ZIP_EXCL, &openError));
    if (!archive) {
        throw Exception(ErrorKind::FileSystem, FailedToCreate);
    }

    // libzip reads the buffers when the archive is closed; they live until then. A list keeps
    // each one in place as more are added.
    std::list<QByteArray> contents;
    qint64 included = 0;
    for (const ListingEntry &entry : sizedListing) {
        if (entry.isDirectory()) {
            continue;
        }
        const qint64 size = entry.size.value_or(0);
        const QString localPath = Paths::join(workspaceFolder, FileSyncService::_normalizePathFromServer(entry.path));
        const auto leaveOut = [&](qint64 bytes) {
            built.zip.largeFiles.append(LargeFileRecord { entry.path, bytes, localPath });
            built.logLines << QStringLiteral("Excluded large file from zip: %1 (%2 MB)")
                                  .arg(entry.path, TransferSize::mebibytes(bytes));
        };
        if (TransferSize::goesOverWebSocket(size) || included + size > MaxZipBytes) {
            leaveOut(size);
            continue;
        }
        // The entry names are the listing's relative paths, and only those that stay inside the
        // workspace wherever the archive is unpacked; the server would refuse the whole ZIP.
        try {
            FileSyncService::_requireConfinedPath(entry.path);
        } catch (const std::exception &error) {
            built.logLines << QStringLiteral("Left out of the zip: %1: %2").arg(entry.path, errorText(error));
            continue;
        }
        const QByteArray &bytes = contents.emplace_back(readAtMost(localPath, MaxZipBytes - included));
        if (included + bytes.size() > MaxZipBytes) {
            // It grew since it was listed.
            contents.pop_back();
            leaveOut(QFileInfo(localPath).size());
            continue;
        }
        addToArchive(archive.get(), bytes, entry.path, localPath);
        included += bytes.size();
        built.zip.zipped.append(entry);
        built.logLines
            << QStringLiteral("Added file to zip: %1 (%2 MB)").arg(entry.path, TransferSize::mebibytes(bytes.size()));
    }

    writeArchive(std::move(archive), built.zip.zipped.isEmpty(), built.zip.zipFile);
    folder.setAutoRemove(false);
    built.zip.folder = folder.path();
    return built;
}

void remove(const WorkspaceZip &zip)
{
    if (!zip.folder.isEmpty()) {
        QDir(zip.folder).removeRecursively();
    }
}

} // namespace quillbay::WorkspaceZips
