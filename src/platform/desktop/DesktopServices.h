#pragma once

#include <QString>

namespace quillbay {

/** Asks the system's file browser to show a folder; false when the platform cannot. */
bool openFolderInFileBrowser(const QString &folder);

} // namespace quillbay
