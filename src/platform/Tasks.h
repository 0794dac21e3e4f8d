#pragma once

// Rules for coroutines (QCoro::Task) in this application. Read before writing one.
//
// 1. A coroutine takes its parameters BY VALUE. A reference parameter points at the caller's
//    object, which may be gone by the time the coroutine resumes after its first co_await
//    (a temporary QString, a loop variable, a member of a widget that was closed).
//
// 2. GCC 12 destroys a capturing lambda twice when it is written inside a co_await expression
//    (heap corruption). Bind the lambda to a named variable first:
//        const auto work = [path] { return readWholeFile(path); };
//        const QByteArray bytes = co_await runInBackground(work);
//
// 3. A coroutine that belongs to an object (a widget, a panel, an editor) must never resume
//    into it after the object was destroyed. Start it with `launch(this, ...)`, and await
//    through `whileAlive(this, ...)` wherever the object may go away during the wait:
//        co_await whileAlive(this, FileManager::instance().saveFile(m_path, text));
//        m_status->setText(...); // runs only while `this` still exists
//    Take an awaited result into a local first (`const auto listing = co_await whileAlive(...);`)
//    rather than writing `m_member = co_await ...`: the compiler may form the member's place,
//    which touches the object, before it learns that the wait was cancelled.
//    When the object is gone, `whileAlive` ends the coroutine with a `Cancelled` error before
//    any code after the co_await runs, and `launch` ends it quietly.
//
// 4. Services are process-wide and never destroyed; their coroutines need no guard.

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace quillbay {

/**
 * The platform error hook: logs "Unhandled error: {error}" and "Stack trace: {stack}" for a
 * failure that reached the top of an asynchronous task. The process goes on.
 */
void reportUnhandledError(const std::exception_ptr &error);

/**
 * Starts a task without waiting for it, on behalf of `context` (the object the work is for;
 * for start-up and services, the object that starts it). A failure that escapes the task goes
 * to `reportUnhandledError`, except a `Cancelled` one, which ends the task quietly: that is how
 * a task stops when its object went away.
 */
void launch(const QObject *context, QCoro::Task<void> task);

/** Throws `Exception(ErrorKind::Cancelled, ...)` when the guarded object no longer exists. */
void throwIfDestroyed(const QPointer<QObject> &context);

/**
 * Awaits the task and then gives its result only while `context` still exists; otherwise ends
 * the awaiting coroutine with a `Cancelled` error, so that nothing after the co_await runs on a
 * destroyed object. A failure of the task itself reaches the awaiting coroutine as usual while
 * `context` lives, and is replaced by `Cancelled` when it does not.
 */
template<typename T> QCoro::Task<T> whileAlive(const QObject *context, QCoro::Task<T> task)
{
    // Taken before the first suspension: afterwards `context` may dangle.
    const QPointer<QObject> guard(const_cast<QObject *>(context));
    // A failure of the task is held until the owner is known to live: the caller's handler of
    // it would run on a destroyed object as surely as code after a result would.
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        throwIfDestroyed(guard);
        if (failure) {
            std::rethrow_exception(failure);
        }
    } else {
        std::optional<T> result;
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        throwIfDestroyed(guard);
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return std::move(*result);
    }
}

} // namespace quillbay
