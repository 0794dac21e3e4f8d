#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace quillbay::test {

/**
 * Frees whatever waits on the named pipe at `path` once `limit` has passed, by opening its
 * writing end again and again until the watchdog goes. Code that must never wait on a pipe then
 * ends up failing the test (`hadToRelease`) instead of hanging it, even when it waits on the UI
 * thread. Runs on a thread of its own for that reason.
 */
class PipeWatchdog
{
public:
    explicit PipeWatchdog(const QString &path, std::chrono::milliseconds limit = std::chrono::seconds(3))
        : m_path(QFile::encodeName(path))
        , m_thread([this, limit] { watch(limit); })
    {
    }

    ~PipeWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

    /** Whether something was still waiting on the pipe when the limit passed. */
    bool hadToRelease() const { return m_released; }

private:
    void watch(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_stop; })) {
            return;
        }
        while (!m_stop) {
            // Succeeds only while a reader has the pipe open or is opening it; closing it again
            // gives that reader the end of the data.
            const int descriptor = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (descriptor >= 0) {
                m_released = true;
                ::close(descriptor);
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stop; });
        }
    }

    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_released = false;
    std::thread m_thread;
};

} // namespace quillbay::test
