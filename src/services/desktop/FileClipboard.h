#pragma once

#include <QCoroTask>
#include <QString>

namespace quillbay {

/**
 * Copying files and folders to the system clipboard and pasting them from it, for the tree's
 * and the workspace panel's Copy and Paste. The file work is the file manager's; this adds the
 * clipboard and the messages. Both catch their failures and report them with
 * `FileManager::showSnackBar`.
 */
namespace FileClipboard {

QCoro::Task<void> copyFileToClipboard(QString entity);
QCoro::Task<void> pasteFilesFromClipboard(QString folder);

} // namespace FileClipboard

} // namespace quillbay
