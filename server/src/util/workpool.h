#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvora::server {

// A few threads with a bounded queue for the slow work (password and PIN hashing), kept apart
// from the threads that serve requests: a flood of sign-ins fills this queue and gets "busy"
// answers while sync and everything else go on at full speed.
class WorkPool {
public:
    // `lowerPriority`: the threads run at a lower scheduling priority than the rest of the
    // process, so on a busy machine they take only the processor time the others leave.
    WorkPool(unsigned threads, std::size_t queueLimit, bool lowerPriority = false);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Queues the job; false, without running it, when the queue is full or the pool stopped.
    bool trySubmit(std::function<void()> job);
    // Runs what is queued, then joins the threads. Later submissions are refused.
    void stop();

private:
    void work(bool lowerPriority);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    std::size_t m_queueLimit;
    bool m_stopping = false;
};

} // namespace kelvora::server
