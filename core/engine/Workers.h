#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace torv {

// Cells of a table (its rows times the columns read) below which a pass
// over it stays on the calling thread: waking others costs more.
inline constexpr std::size_t kParallelCells = 100000;

// How many threads the parallel parts of the engine use: the CPUs the
// process may run on (its affinity mask), at least one.
unsigned WorkerCount();

struct LentJob;

// Work lent to the process's one pool of worker threads: up to `helpers`
// of them, each once, run body beside the caller, who goes on with its
// own share. The pool starts threads as they are asked for, up to one
// fewer than WorkerCount(); a thread that cannot be started is done
// without, so body must not count on any helper. Join (or the destructor)
// closes the work to threads that have not yet taken it and waits for
// those that have; it rethrows the first exception one of them threw.
// Lent work may lend work in turn: whoever waits for it has run its own
// share, and waits only for threads that are running theirs.
class LentWork {
public:
    LentWork(int helpers, std::function<void()> body);
    ~LentWork();
    LentWork(const LentWork&) = delete;
    LentWork& operator=(const LentWork&) = delete;
    void Join();

private:
    std::shared_ptr<LentJob> m_job;
    bool m_joined = false;
};

// How the pool starts one thread. Tests replace it to make starts fail;
// an empty function restores the default. The pool's threads are ended
// first, so that the next ones start through the new starter; no work may
// be lent meanwhile.
using ThreadStarter = std::function<std::jthread(const std::function<void()>&)>;
void SetThreadStarter(ThreadStarter starter);

// Calls work(i) for every i from 0 to count - 1, spread over the calling
// thread and up to WorkerCount() - 1 of the pool's. The first exception
// thrown by any call is rethrown here once every call that began has ended.
void ParallelFor(int count, const std::function<void(int)>& work);

}  // namespace torv
