#pragma once

#include <QCoreApplication>
#include <QObject>

#include <coroutine>
#include <memory>

namespace quillbay {

/**
 * What `co_await` on a dialog's `finished` signal waits with. Unlike a plain signal awaiter it
 * also hears the signal the dialog sends from its destructor (when the window goes away first),
 * so a waiting caller always resumes; it resumes from the event loop, never from inside the
 * dialog's own close or destruction.
 */
template<typename Result> class DialogResult
{
public:
    struct State
    {
        Result value {};
        bool done = false;
        std::coroutine_handle<> waiting;
    };

    explicit DialogResult(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    bool await_ready() const noexcept { return m_state->done; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { m_state->waiting = waiting; }
    Result await_resume() { return std::move(m_state->value); }

private:
    std::shared_ptr<State> m_state;
};

/** Listens to the dialog's `finished` signal from now on; `co_await` the answer for its value. */
template<typename Dialog, typename Result>
DialogResult<Result> dialogResult(Dialog *dialog, void (Dialog::*finished)(Result))
{
    auto state = std::make_shared<typename DialogResult<Result>::State>();
    QObject::connect(dialog, finished, [state](Result value) {
        if (state->done) {
            return;
        }
        state->value = std::move(value);
        state->done = true;
        if (const std::coroutine_handle<> waiting = state->waiting) {
            state->waiting = {};
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        }
    });
    return DialogResult<Result>(state);
}

} // namespace quillbay
