#include "app/StoragePermissionScreen.h"

#include "platform/DocumentsFolder.h"
#include "platform/Paths.h"
#include "platform/desktop/DesktopServices.h"

#include <QPushButton>

namespace quillbay {

StoragePermissionScreen::StoragePermissionScreen(QWidget *parent)
    : NoticeScreen(QStringLiteral("Storage Permission Required"),
        QStringLiteral("This app needs storage permissions to function properly. Please grant the "
                       "permissions in your device settings."),
        parent)
{
    setObjectName(QStringLiteral("StoragePermissionScreen"));
    // The desktop has no per-application permission page; the nearest thing is the folder whose
    // rights the user has to fix.
    connect(addButton(QStringLiteral("Open Settings")), &QPushButton::clicked, this,
        [] { openFolderInFileBrowser(Paths::parentOf(documentsFolder())); });
    connect(addButton(QStringLiteral("Exit")), &QPushButton::clicked, this, &StoragePermissionScreen::exitRequested);
}

} // namespace quillbay
