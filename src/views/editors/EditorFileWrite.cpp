#include "views/editors/EditorFileWrite.h"

#include "platform/Background.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Tasks.h"
#include "services/files/WriteOrder.h"

namespace quillbay {

namespace {

/** Never destroyed: a write on the thread pool may still use it while the process ends. */
WriteOrder &editorWrites()
{
    static auto *order = new WriteOrder;
    return *order;
}

} // namespace

QCoro::Task<QString> writeEditorFile(const QObject *owner, QString file, QByteArray content)
{
    // Taken here, on the caller's thread, so the tickets follow the order of the calls.
    const quint64 ticket = editorWrites().take(file);
    const auto work = [file, content, ticket] {
        editorWrites().runInOrder(file, ticket, [&file, &content] { writeFileAtomically(file, content); });
    };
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
    editorWrites().runInOrder(
        file, editorWrites().take(file), [&file, &content] { writeFileAtomically(file, content); });
}

} // namespace quillbay
