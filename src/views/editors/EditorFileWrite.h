#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class QObject;

namespace quillbay {

/**
 * The save of the text and code editors: writes `content` over `file` (creating it when it is
 * gone) off the UI thread, directly rather than through the file manager. Gives the failure's
 * text, or a null string on success; ends as Cancelled when `owner` goes during the write.
 */
QCoro::Task<QString> writeEditorFile(const QObject *owner, QString file, QByteArray content);

} // namespace quillbay
