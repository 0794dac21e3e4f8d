#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class QObject;

namespace quillbay {

/**
 * The saves of the text and code editors, written directly rather than through the file manager.
 * Writes of one file land in the order they were asked for, whichever of the two calls asked, and
 * in order with the file manager's saves of it (the shared `WriteOrder`).
 */

/**
 * Writes `content` over `file` (creating it when it is gone) off the UI thread. Gives the
 * failure's text, or a null string on success; ends as Cancelled when `owner` goes during the
 * write.
 */
QCoro::Task<QString> writeEditorFile(const QObject *owner, QString file, QByteArray content);

/**
 * Writes `content` over `file` now, on the calling thread, and throws on failure. For an editor
 * that closes: a write of the file that is running is waited for, and the ones asked for earlier
 * that have not begun give way, so nothing older lands after this.
 */
void writeEditorFileNow(const QString &file, const QByteArray &content);

/**
 * `writeEditorFileNow` for an editor that closes, with its console line: gives the message to
 * show ("Error saving file: {reason}") when the write failed, or a null string when it landed.
 */
QString writeEditorFileOnClose(const QString &file, const QByteArray &content);

} // namespace quillbay
