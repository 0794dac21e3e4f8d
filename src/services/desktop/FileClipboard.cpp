#include "services/desktop/FileClipboard.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "services/desktop/ClipboardService.h"
#include "utils/JsonReader.h"

#include <QFileInfo>

#include <vector>

namespace quillbay::FileClipboard {

namespace {
// The entry's path and name, and whether it is a folder: missing "isDirectory" (and every entry
// made from plain text) is decided by the disk, null counts as false.
struct PasteEntry
{
    QString path;
    QString name;
    bool isDirectory = false;
};

PasteEntry readEntry(const JsonValue &entry, bool fromPlainText)
{
    const JsonReader reader(entry, QStringLiteral("clipboard entry"));
    PasteEntry result { reader.text("path"), reader.text("name") };
    const bool givenKind = !fromPlainText && reader.contains("isDirectory");
    result.isDirectory = givenKind ? reader.optionalBool("isDirectory") : QFileInfo(result.path).isDir();
    return result;
}

bool isSystemFiles(const std::optional<JsonValue> &payload)
{
    if (!payload || !payload->is_object()) {
        return false;
    }
    const auto type = payload->find("type");
    return type != payload->end() && *type == "system_files";
}
} // namespace

QCoro::Task<void> copyFileToClipboard(QString entity)
{
    try {
        ClipboardService::instance().copyFile(entity);
        FileManager::showSnackBar(
            QStringLiteral("File copied to clipboard: %1").arg(Paths::lastSegment(entity)), false);
    } catch (const std::exception &error) {
        FileManager::showSnackBar(QStringLiteral("Failed to copy file to clipboard: %1").arg(errorText(error)), true);
    }
    co_return;
}

QCoro::Task<void> pasteFilesFromClipboard(QString folder)
{
    try {
        const ClipboardService &clipboard = ClipboardService::instance();
        if (!clipboard.hasFileData()) {
            FileManager::showSnackBar(QStringLiteral("No file data in clipboard"), true);
            co_return;
        }
        const std::optional<JsonValue> payload = clipboard.getFileData();
        const std::vector<JsonValue> entries = ClipboardService::entriesOf(payload);
        if (entries.empty()) {
            FileManager::showSnackBar(QStringLiteral("No valid file data in clipboard"), true);
            co_return;
        }
        const bool fromPlainText = isSystemFiles(payload);

        int successes = 0;
        int failures = 0;
        for (const JsonValue &entry : entries) {
            try {
                const PasteEntry item = readEntry(entry, fromPlainText);
                const QFileInfo source(item.path);
                if (item.isDirectory ? !source.isDir() : !source.isFile()) {
                    ++failures;
                    continue;
                }
                co_await FileManager::instance().pasteEntry(folder, item.path, item.name, item.isDirectory);
                ++successes;
            } catch (const std::exception &error) {
                Console::log(QStringLiteral("Error pasting file: %1").arg(errorText(error)));
                ++failures;
            }
        }

        if (successes == 0) {
            FileManager::showSnackBar(QStringLiteral("Failed to paste any files"), true);
        } else {
            QString message = QStringLiteral("Successfully pasted %1 file(s)").arg(successes);
            if (failures > 0) {
                message += QStringLiteral(" (%1 failed)").arg(failures);
            }
            FileManager::showSnackBar(message, false);
        }
    } catch (const std::exception &error) {
        FileManager::showSnackBar(QStringLiteral("Failed to paste files: %1").arg(errorText(error)), true);
    }
}

} // namespace quillbay::FileClipboard
