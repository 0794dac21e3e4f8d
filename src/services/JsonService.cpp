#include "services/JsonService.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/YamlNotes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace quillbay {

namespace {

/** The message of the error being handled, to lead with the caller's own words. */
QString currentMessage()
{
    return errorMessage(std::current_exception());
}

ErrorKind currentKind()
{
    return errorKind(std::current_exception());
}

/**
 * Every file below `folder` whose path ends in ".yaml" in any letter case, in the order the file
 * system lists them, entering linked folders too. A folder reached twice (a link back up the
 * tree) is entered once. A folder that cannot be listed throws, rather than be skipped silently.
 */
void collectYamlFiles(const QString &folder, QSet<QString> &entered, QStringList &files)
{
    const QFileInfo info(folder);
    if (entered.contains(info.canonicalFilePath())) {
        return;
    }
    entered.insert(info.canonicalFilePath());
    requireListableFolder(info);
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            collectYamlFiles(entry.filePath(), entered, files);
        } else if (entry.isFile() && entry.filePath().toLower().endsWith(QLatin1String(".yaml"))) {
            files.append(entry.filePath());
        }
    }
}

} // namespace

JsonService &JsonService::instance()
{
    static JsonService service;
    return service;
}

QByteArray JsonService::notesToJson(const QList<Note> &notes) const
{
    try {
        Json array = Json::array();
        for (const Note &note : notes) {
            array.push_back(note.toJson());
        }
        // dumpJson is the exact form of the file: compact, strings escaped as JSON requires
        // and nothing more (no \/, no \uXXXX for non-ASCII), no final line break.
        QByteArray bytes = dumpJson(array);
        // A stream that could not be opened again is not written at all.
        requireReadableSize(bytes, MaxNoteStreamBytes, QStringLiteral("The note stream"));
        return bytes;
    } catch (...) {
        throw Exception(
            ErrorKind::Internal, QStringLiteral("Failed to convert notes to JSON: %1").arg(currentMessage()));
    }
}

JsonValue JsonService::fromJson(const QByteArray &text, qsizetype maxBytes) const
{
    try {
        return parseJson(text, maxBytes);
    } catch (...) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Failed to parse JSON: %1").arg(currentMessage()));
    }
}

QList<Note> JsonService::notesFromJson(const QByteArray &text) const
{
    try {
        const JsonValue json = fromJson(text, MaxNoteStreamBytes);
        if (!json.is_array()) {
            throw Exception(ErrorKind::InvalidInput, QStringLiteral("JSON must contain a list of notes"));
        }
        QList<Note> notes;
        notes.reserve(static_cast<qsizetype>(json.size()));
        for (const JsonValue &element : json) {
            if (!element.is_object()) {
                throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid JSON format for Note"));
            }
            notes.append(Note::fromJson(element));
        }
        return notes;
    } catch (...) {
        throw Exception(currentKind(), QStringLiteral("Failed to parse notes from JSON: %1").arg(currentMessage()));
    }
}

QList<Note> JsonService::notesFromYaml(const QByteArray &text) const
{
    try {
        return readYamlNotes(text);
    } catch (...) {
        throw Exception(currentKind(), QStringLiteral("Failed to parse notes from YAML: %1").arg(currentMessage()));
    }
}

QStringList JsonService::migrateYamlToJson(const QString &folder) const
{
    QStringList files;
    try {
        Paths::requireAbsolute(folder);
        if (!QFileInfo(folder).isDir()) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("Folder does not exist: %1").arg(folder));
        }
        QSet<QString> entered;
        collectYamlFiles(folder, entered, files);
    } catch (...) {
        throw Exception(currentKind(), QStringLiteral("Failed to migrate YAML files: %1").arg(currentMessage()));
    }
    QStringList written;
    for (const QString &path : files) {
        try {
            convertYamlFileToJson(path, written);
        } catch (const Exception &error) {
            // The message already reads "Failed to convert {path}: {error}".
            Console::log(error.message());
        }
    }
    return written;
}

void JsonService::convertYamlFileToJson(const QString &path, QStringList &written) const
{
    try {
        const QByteArray json = notesToJson(notesFromYaml(readWholeFile(path)));
        const QString target = path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".ns");
        writeFileAtomically(target, json);
        written.append(target);
        QFile yaml(path);
        if (!yaml.remove()) {
            throw Exception(
                ErrorKind::FileSystem, QStringLiteral("Cannot delete %1: %2").arg(path, yaml.errorString()));
        }
    } catch (...) {
        throw Exception(currentKind(), QStringLiteral("Failed to convert %1: %2").arg(path, currentMessage()));
    }
}

} // namespace quillbay
