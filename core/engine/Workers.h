#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace torv {

// How many threads the parallel parts of the engine use: the CPUs the
// process may run on (its affinity mask), at least one.
unsigned WorkerCount();

// Starts up to count threads running body. A thread that cannot be started
// ends the starting; the threads started so far are returned, perhaps none,
// and the caller goes on with them.
std::vector<std::jthread> StartThreads(int count, const std::function<void()>& body);

// How StartThreads starts one thread. Tests replace it to make starts fail;
// an empty function restores the default.
using ThreadStarter = std::function<std::jthread(const std::function<void()>&)>;
void SetThreadStarter(ThreadStarter starter);

// Calls work(i) for every i from 0 to count - 1, spread over up to
// WorkerCount() threads, the calling one among them. The first exception
// thrown by any call is rethrown here once every thread has ended.
void ParallelFor(int count, const std::function<void(int)>& work);

}  // namespace torv
