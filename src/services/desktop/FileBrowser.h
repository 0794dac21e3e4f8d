#pragma once

#include <QString>

namespace quillbay {

/**
 * Opens the folder in the system's file browser. When the platform cannot, or anything fails,
 * it says so with `FileManager::showSnackBar` ("Could not open file explorer for: {path}",
 * "Error opening directory: {error}").
 */
void openDirectoryInExplorer(const QString &path);

} // namespace quillbay
