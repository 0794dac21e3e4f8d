#include "widgets/fileTree/TreeFillQueue.h"

#include <QElapsedTimer>
#include <QTimer>

namespace quillbay {

TreeFillQueue &TreeFillQueue::instance()
{
    static TreeFillQueue queue;
    return queue;
}

void TreeFillQueue::enqueue(QObject *owner, std::function<void()> job)
{
    m_jobs.push_back(Job { owner, std::move(job) });
    _schedule();
}

void TreeFillQueue::_schedule()
{
    if (!m_scheduled && !m_jobs.empty()) {
        m_scheduled = true;
        QTimer::singleShot(0, this, &TreeFillQueue::_runSlice);
    }
}

void TreeFillQueue::_runSlice()
{
    QElapsedTimer slice;
    slice.start();
    // Jobs may queue more jobs; those run in this slice while there is time, and the one
    // scheduled turn stays the only one.
    while (!m_jobs.empty()) {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        if (job.owner) {
            job.run();
        }
        if (slice.elapsed() >= sliceMilliseconds) {
            break;
        }
    }
    m_scheduled = false;
    _schedule();
}

} // namespace quillbay
