#pragma once

#include <QCoroTask>

#include <exception>

namespace quillbay {

/**
 * The platform error hook: logs "Unhandled error: {error}" and "Stack trace: {stack}" for a
 * failure that reached the top of an asynchronous task. The process goes on.
 */
void reportUnhandledError(const std::exception_ptr &error);

/**
 * Starts a task without waiting for it. A failure that escapes the task goes to
 * `reportUnhandledError` instead of being lost.
 */
void launch(QCoro::Task<void> &&task);

} // namespace quillbay
