#include "util/workpool.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace kelvora::server {

WorkPool::WorkPool(unsigned threads, std::size_t queueLimit, bool lowerPriority)
    : m_queueLimit(queueLimit) {
    for (unsigned i = 0; i < (threads ? threads : 1); ++i)
        m_threads.emplace_back([this, lowerPriority] { work(lowerPriority); });
}

WorkPool::~WorkPool() {
    stop();
}

bool WorkPool::trySubmit(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_jobs.size() >= m_queueLimit)
            return false;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void WorkPool::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
}

void WorkPool::work(bool lowerPriority) {
#ifdef __linux__
    // On Linux the nice value belongs to the thread; ten steps down gives it about a tenth of the
    // share of a normal thread when both want the processor.
    if (lowerPriority)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#else
    (void)lowerPriority;
#endif
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

} // namespace kelvora::server
