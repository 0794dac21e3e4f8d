#include "services/desktop/FileBrowser.h"

#include "platform/Exception.h"
#include "platform/desktop/DesktopServices.h"
#include "services/FileManager.h"

namespace quillbay {

void openDirectoryInExplorer(const QString &path)
{
    try {
        if (!openFolderInFileBrowser(path)) {
            FileManager::showSnackBar(QStringLiteral("Could not open file explorer for: %1").arg(path), true);
        }
    } catch (const std::exception &error) {
        FileManager::showSnackBar(QStringLiteral("Error opening directory: %1").arg(errorText(error)), true);
    }
}

} // namespace quillbay
