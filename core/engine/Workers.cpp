#include "Workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>

namespace torv {

namespace {

ThreadStarter& Starter()
{
    static ThreadStarter starter;
    return starter;
}

}  // namespace

unsigned WorkerCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

void SetThreadStarter(ThreadStarter starter) { Starter() = std::move(starter); }

std::vector<std::jthread> StartThreads(int count, const std::function<void()>& body)
{
    std::vector<std::jthread> pool;
    pool.reserve(std::max(count, 0));
    try {
        for (int t = 0; t < count; ++t)
            pool.push_back(Starter() ? Starter()(body) : std::jthread(body));
    } catch (const std::system_error&) {
        // Out of threads (a process limit, say): the work is shared among the
        // ones there are, so the results stay the same.
    }
    return pool;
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
    {
        const std::vector<std::jthread> pool = StartThreads(threads - 1, drain);
        drain();
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

}  // namespace torv
