#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

namespace quillbay {

/**
 * Puts finished listings into the tree a few at a time. A search over a big workspace finishes
 * thousands of nested listings at nearly the same moment; building all their rows in one turn of
 * the event loop froze the window for seconds (each new row posts events, and Qt compares every
 * posted event with the whole waiting queue). Jobs run in order, in slices of a few milliseconds,
 * with the event loop turning between slices so input and painting go on.
 */
class TreeFillQueue : public QObject
{
    Q_OBJECT

public:
    /** How long one slice may run before the event loop gets a turn. */
    static constexpr int sliceMilliseconds = 8;

    /** The UI thread's queue. */
    static TreeFillQueue &instance();

    /** Runs `job` after the jobs queued before it, unless `owner` is gone by then. */
    void enqueue(QObject *owner, std::function<void()> job);

    /** Jobs waiting; for tests and benchmarks. */
    int pending() const { return static_cast<int>(m_jobs.size()); }

private:
    struct Job
    {
        QPointer<QObject> owner;
        std::function<void()> run;
    };

    TreeFillQueue() = default;
    void _schedule();
    void _runSlice();

    std::deque<Job> m_jobs;
    bool m_scheduled = false;
};

} // namespace quillbay
