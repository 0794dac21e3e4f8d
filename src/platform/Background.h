#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace quillbay {

namespace detail {

template<typename Result> struct BackgroundOutcome
{
    std::optional<Result> value;
    std::exception_ptr error;
};

template<> struct BackgroundOutcome<void>
{
    std::exception_ptr error;
};

template<typename Result> QCoro::Task<Result> awaitBackgroundOutcome(QFuture<BackgroundOutcome<Result>> future)
{
    BackgroundOutcome<Result> outcome = co_await future;
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    if constexpr (!std::is_void_v<Result>) {
        co_return std::move(*outcome.value);
    }
}

} // namespace detail

/**
 * Runs blocking work (many files, big copies) on Qt's thread pool and resumes the awaiting
 * coroutine on its own thread, so the window never freezes. What the work throws is rethrown
 * to the awaiting coroutine. The work must not touch objects that live on the UI thread; give
 * it copies of what it needs.
 *
 * Pass the work as a named variable (`const auto work = [a, b] {...}; co_await
 * runInBackground(work);`): GCC 12 destroys a capturing lambda that is written inside a
 * co_await expression twice (see the rules in Tasks.h).
 */
template<typename Function> QCoro::Task<std::invoke_result_t<Function>> runInBackground(Function work)
{
    using Result = std::invoke_result_t<Function>;
    using Outcome = detail::BackgroundOutcome<Result>;
    // Not a coroutine itself: the work is moved into the pool's task by ordinary means.
    QFuture<Outcome> future = QtConcurrent::run([work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
            } else {
                outcome.value = work();
            }
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    return detail::awaitBackgroundOutcome<Result>(future);
}

} // namespace quillbay
