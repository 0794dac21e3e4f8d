#include "platform/Tasks.h"

#include "platform/Console.h"
#include "platform/Exception.h"

namespace quillbay {

void reportUnhandledError(const std::exception_ptr &error)
{
    Console::log(QStringLiteral("Unhandled error: %1").arg(errorText(error)));
    Console::log(QStringLiteral("Stack trace: %1").arg(errorStackTrace(error)));
}

void throwIfDestroyed(const QPointer<QObject> &context)
{
    if (context.isNull()) {
        throw Exception(ErrorKind::Cancelled, QStringLiteral("The task's owner was destroyed"));
    }
}

namespace {
QCoro::Task<void> guarded(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (errorKind(error) != ErrorKind::Cancelled) {
            reportUnhandledError(error);
        }
    }
}
} // namespace

void launch(const QObject *context, QCoro::Task<void> task)
{
    // A suspended task cannot be stopped from outside (destroying its handle does not destroy a
    // waiting coroutine), so the guard lives at its awaits (`whileAlive`), which end it with a
    // Cancelled error that is dropped below. The owner is named at every start so that the rule
    // stays in view where tasks begin.
    Q_UNUSED(context)
    // The guard coroutine starts at once and owns the task; dropping its handle here detaches it.
    guarded(std::move(task));
}

} // namespace quillbay
