#include "platform/desktop/DesktopServices.h"

#include <QDesktopServices>
#include <QUrl>

namespace quillbay {

bool openFolderInFileBrowser(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace quillbay
