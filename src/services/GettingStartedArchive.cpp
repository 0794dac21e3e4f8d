#include "services/GettingStartedArchive.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <zip.h>

#include <memory>

namespace quillbay::GettingStartedArchive {

namespace {

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser
{
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

QString libzipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

ArchiveHandle openArchive(const QByteArray &bytes)
{
    // libzip would open zero bytes as a new, empty archive; no bytes are no archive.
    if (bytes.isEmpty()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot read the archive: it is empty"));
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (source == nullptr) {
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot read the archive: %1").arg(text));
    }
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        // The archive did not take ownership of the source.
        zip_source_free(source);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot read the archive: %1").arg(text));
    }
    zip_error_fini(&error);
    return ArchiveHandle(archive);
}

// Archives come from outside: a stored path must stay below the target folder. Both separators
// count, since archives made on Windows may use backslashes.
bool isSafeEntryPath(const QString &path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))
        || drive.match(path).hasMatch()) {
        return false;
    }
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList segments = path.split(separators);
    return !segments.contains(QStringLiteral(".."));
}

QByteArray readEntry(zip_t *archive, zip_uint64_t index, const QString &name)
{
    EntryHandle entry(zip_fopen_index(archive, index, 0));
    if (!entry) {
        throw Exception(ErrorKind::FileSystem,
            QStringLiteral("Cannot open %1 in the archive: %2").arg(name, QString::fromUtf8(zip_strerror(archive))));
    }
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), buffer, sizeof buffer);
        if (read < 0) {
            throw Exception(ErrorKind::FileSystem,
                QStringLiteral("Cannot read %1 in the archive: %2")
                    .arg(name, QString::fromUtf8(zip_file_strerror(entry.get()))));
        }
        if (read == 0) {
            break;
        }
        content.append(buffer, static_cast<qsizetype>(read));
    }
    return content;
}

} // namespace

QByteArray bundledArchive()
{
    QFile resource(QStringLiteral(":/assets/Getting Started.zip"));
    if (!resource.open(QIODevice::ReadOnly)) {
        throw Exception(ErrorKind::FileSystem,
            QStringLiteral("Cannot open %1: %2").arg(resource.fileName(), resource.errorString()));
    }
    return resource.readAll();
}

void extractArchive(const QByteArray &bytes, const QString &folder)
{
    const ArchiveHandle archive = openArchive(bytes);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) {
        throw Exception(
            ErrorKind::FileSystem, QStringLiteral("Cannot read the archive: %1").arg(libzipError(ZIP_ER_INVAL)));
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
            throw Exception(ErrorKind::FileSystem,
                QStringLiteral("Cannot read entry %1 of the archive: %2")
                    .arg(i)
                    .arg(QString::fromUtf8(zip_strerror(archive.get()))));
        }
        const QString name = QString::fromUtf8(stat.name);
        if (name.endsWith(QLatin1Char('/'))) {
            continue; // folders are created for the files inside them
        }
        if (!isSafeEntryPath(name)) {
            throw Exception(
                ErrorKind::FileSystem, QStringLiteral("Refused archive entry outside the target folder: %1").arg(name));
        }
        const QByteArray content = readEntry(archive.get(), index, name);
        const QString target = Paths::join(folder, QDir::toNativeSeparators(name));
        createFolderWithParents(Paths::parentOf(target));
        writeFileAtomically(target, content);
    }
}

QCoro::Task<bool> unpackGettingStartedWorkspace(QByteArray archive, QString folder)
{
    const auto extract = [archive, folder] { extractArchive(archive, folder); };
    try {
        co_await runInBackground(extract);
        co_return true;
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error extracting Getting Started workspace: %1").arg(errorText(error)));
    }
    co_return false;
}

} // namespace quillbay::GettingStartedArchive
