#include "views/editors/EditorFileWrite.h"

#include "platform/Background.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Tasks.h"

namespace quillbay {

QCoro::Task<QString> writeEditorFile(const QObject *owner, QString file, QByteArray content)
{
    const auto work = [file, content] { writeFileAtomically(file, content); };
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

} // namespace quillbay
