#include "tagwrite/jobqueue.h"

#include <QHash>

#include <algorithm>

namespace bw {

void JobQueue::reset(const QList<WriteJob>& jobs)
{
    QHash<QString, int> queueOfKey;
    m_queueOf.assign(size_t(jobs.size()), 0);
    m_queues.clear();
    m_ready.clear();
    for (const WriteJob& job : jobs) {
        auto it = queueOfKey.find(job.groupKey);
        if (it == queueOfKey.end()) {
            it = queueOfKey.insert(job.groupKey, int(m_queues.size()));
            m_queues.emplace_back();
            m_ready.emplace(job.index, it.value());
        }
        m_queueOf[size_t(job.index)] = it.value();
        m_queues[size_t(it.value())].push_back(job.index);
    }
}

int JobQueue::takeNext(const std::function<bool(int)>& wanted, int after)
{
    for (auto it = m_ready.upper_bound({after, int(m_queues.size())}); it != m_ready.end(); ++it) {
        const auto [job, queue] = *it;
        if (!wanted(job))
            continue;
        m_ready.erase(it);
        m_queues[size_t(queue)].pop_front();
        return job;
    }
    return -1;
}

void JobQueue::finish(int job)
{
    const int queue = m_queueOf[size_t(job)];
    if (!m_queues[size_t(queue)].empty())
        m_ready.emplace(m_queues[size_t(queue)].front(), queue);
}

void JobQueue::putBack(int job)
{
    const int queue = m_queueOf[size_t(job)];
    m_queues[size_t(queue)].push_front(job);
    m_ready.emplace(job, queue);
}

bool JobQueue::anyReady(const std::function<bool(int)>& wanted) const
{
    return std::any_of(m_ready.begin(), m_ready.end(),
                       [&](const auto& ready) { return wanted(ready.first); });
}

} // namespace bw
