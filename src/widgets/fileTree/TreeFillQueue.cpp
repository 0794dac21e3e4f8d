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
    m_scheduled = false;
    QElapsedTimer slice;
    slice.start();
    // At least one job per slice, so a single slow one still moves the queue on.
    do {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        if (job.owner) {
            job.run();
        }
    } while (!m_jobs.empty() && slice.elapsed() < sliceMilliseconds);
    _schedule();
}

} // namespace quillbay
