#include "views/editors/EditorFileWrite.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Tasks.h"
#include "services/files/WriteOrder.h"

namespace quillbay {

QCoro::Task<QString> writeEditorFile(const QObject *owner, QString file, QByteArray content)
{
    // Taken here, on the caller's thread, so the tickets follow the order of the calls.
    const auto write = [file, content] { writeFileAtomically(file, content); };
    const quint64 ticket = WriteOrder::shared().take(file, write);
    const auto work = [file, ticket, write] { WriteOrder::shared().runInOrder(file, ticket, write); };
    try {
        co_await whileAlive(owner, runInBackground(work));
    } catch (const Exception &error) {
        if (error.kind() == ErrorKind::Cancelled) {
            throw;
        }
        co_return errorText(error);
    } catch (const std::exception &error) {
        co_return errorText(error);
    }
    co_return QString();
}

void writeEditorFileNow(const QString &file, const QByteArray &content)
{
    const auto write = [file, content] { writeFileAtomically(file, content); };
    WriteOrder::shared().runInOrder(file, WriteOrder::shared().take(file, write), write);
}

QString writeEditorFileOnClose(const QString &file, const QByteArray &content)
{
    try {
        writeEditorFileNow(file, content);
        Console::log(QStringLiteral("Saved before closing: %1").arg(file));
        return QString();
    } catch (const std::exception &error) {
        const QString message = QStringLiteral("Error saving file: %1").arg(errorText(error));
        Console::log(message);
        return message;
    }
}

} // namespace quillbay
