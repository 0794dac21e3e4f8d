#include "platform/Tasks.h"

#include "platform/Console.h"
#include "platform/Exception.h"

namespace quillbay {

void reportUnhandledError(const std::exception_ptr &error)
{
    Console::log(QStringLiteral("Unhandled error: %1").arg(errorText(error)));
    Console::log(QStringLiteral("Stack trace: %1").arg(errorStackTrace(error)));
}

namespace {
QCoro::Task<void> guarded(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportUnhandledError(std::current_exception());
    }
}
} // namespace

void launch(QCoro::Task<void> &&task)
{
    // The guard coroutine starts at once and owns the task; dropping its handle here detaches it.
    guarded(std::move(task));
}

} // namespace quillbay
