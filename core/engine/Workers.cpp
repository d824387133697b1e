#include "Workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <vector>

namespace torv {

struct LentJob {
    std::function<void()> body;
    int wanted = 0;   // helpers still to take it
    int running = 0;  // helpers running it now
    std::exception_ptr error;
};

namespace {

ThreadStarter& Starter()
{
    static ThreadStarter starter;
    return starter;
}

// The process's worker threads. Idle ones wait for lent work; a build, a
// fold of cross-validation or a class model takes what is idle, so that
// nested work never starts more threads than the process has CPUs.
class Pool {
public:
    static Pool& Process()
    {
        static Pool pool;
        return pool;
    }
    ~Pool() { EndThreads(); }

    void Lend(const std::shared_ptr<LentJob>& job)
    {
        const std::lock_guard lock(m_lock);
        m_jobs.push_back(job);
        // The pool grows to the most helpers any work asked for, within
        // the CPUs, and stays so; work that finds them busy with other work
        // gets fewer. The first start that fails ends the starting.
        const int cap = static_cast<int>(WorkerCount()) - 1;
        int missing = std::min(job->wanted, cap) - static_cast<int>(m_threads.size());
        try {
            for (; missing > 0; --missing) {
                const std::function<void()> loop = [this] { Serve(); };
                m_threads.push_back(Starter() ? Starter()(loop) : std::jthread(loop));
            }
        } catch (const std::system_error&) {
            // Out of threads (a process limit, say): the work is shared
            // among the ones there are, so the results stay the same.
        }
        m_wake.notify_all();
    }

    void Join(const std::shared_ptr<LentJob>& job)
    {
        std::unique_lock lock(m_lock);
        if (job->wanted > 0) {
            job->wanted = 0;
            m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), job));
        }
        m_done.wait(lock, [&] { return job->running == 0; });
    }

    void EndThreads()
    {
        std::vector<std::jthread> threads;
        {
            const std::lock_guard lock(m_lock);
            m_ending = true;
            threads.swap(m_threads);
            m_wake.notify_all();
        }
        for (std::jthread& thread : threads)
            thread.join();
        const std::lock_guard lock(m_lock);
        m_ending = false;
    }

private:
    Pool() = default;

    void Serve()
    {
        std::unique_lock lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [&] { return m_ending || !m_jobs.empty(); });
            if (m_ending)
                return;
            const std::shared_ptr<LentJob> job = m_jobs.front();
            if (--job->wanted == 0)
                m_jobs.pop_front();
            ++job->running;
            lock.unlock();
            try {
                job->body();
            } catch (...) {
                const std::lock_guard failed(m_lock);
                if (!job->error)
                    job->error = std::current_exception();
            }
            lock.lock();
            if (--job->running == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<LentJob>> m_jobs;  // those still wanting helpers
    std::vector<std::jthread> m_threads;
    bool m_ending = false;
};

}  // namespace

unsigned WorkerCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

void SetThreadStarter(ThreadStarter starter)
{
    Pool::Process().EndThreads();
    Starter() = std::move(starter);
}

LentWork::LentWork(int helpers, std::function<void()> body)
{
    if (helpers <= 0)
        return;
    m_job = std::make_shared<LentJob>();
    m_job->body = std::move(body);
    m_job->wanted = helpers;
    Pool::Process().Lend(m_job);
}

LentWork::~LentWork()
{
    if (m_job && !m_joined)
        Pool::Process().Join(m_job);
}

void LentWork::Join()
{
    if (!m_job || m_joined)
        return;
    m_joined = true;
    Pool::Process().Join(m_job);
    if (m_job->error)
        std::rethrow_exception(m_job->error);
}

void ParallelFor(int count, const std::function<void(int)>& work)
{
    const int threads = std::min<int>(static_cast<int>(WorkerCount()), count);
    if (threads <= 1) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstError;
    std::mutex errorLock;
    const auto drain = [&] {
        for (int i = next++; i < count && !failed; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard lock(errorLock);
                if (!firstError)
                    firstError = std::current_exception();
                failed = true;
            }
        }
    };
    LentWork helpers(threads - 1, drain);
    drain();
    helpers.Join();
    if (firstError)
        std::rethrow_exception(firstError);
}

}  // namespace torv
