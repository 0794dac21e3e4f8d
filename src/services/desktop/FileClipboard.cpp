#include "services/desktop/FileClipboard.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "services/desktop/ClipboardService.h"

#include <QFileInfo>

#include <vector>

namespace quillbay::FileClipboard {

namespace {
std::string requireText(const Json &entry, const char *key)
{
    const auto member = entry.find(key);
    if (member == entry.end() || !member->is_string()) {
        throw Exception(
            ErrorKind::InvalidInput, QStringLiteral("The clipboard entry has no text \"%1\"").arg(QLatin1String(key)));
    }
    return member->get<std::string>();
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
        const std::optional<Json> payload = clipboard.getFileData();
        const std::vector<Json> entries = ClipboardService::entriesOf(payload);
        if (entries.empty()) {
            FileManager::showSnackBar(QStringLiteral("No valid file data in clipboard"), true);
            co_return;
        }
        const bool fromPlainText = payload && payload->value("type", Json()) == "system_files";

        int successes = 0;
        int failures = 0;
        for (const Json &entry : entries) {
            try {
                const QString path = fromStd(requireText(entry, "path"));
                const QString name = fromStd(requireText(entry, "name"));
                bool isDirectory = entry.value("isDirectory", false);
                if (fromPlainText || !entry.contains("isDirectory")) {
                    isDirectory = QFileInfo(path).isDir();
                }
                const QFileInfo source(path);
                if (isDirectory ? !source.isDir() : !source.isFile()) {
                    ++failures;
                    continue;
                }
                co_await FileManager::instance().pasteEntry(folder, path, name, isDirectory);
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
