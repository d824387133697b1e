#include "Workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace torv {

unsigned WorkerCount() { return std::max(1u, std::thread::hardware_concurrency()); }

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
        std::vector<std::jthread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(drain);
        drain();
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

}  // namespace torv
