#pragma once

#include <functional>

namespace torv {

// How many threads the parallel parts of the engine use.
unsigned WorkerCount();

// Calls work(i) for every i from 0 to count - 1, spread over up to
// WorkerCount() threads. The first exception thrown by any call is rethrown
// here once every thread has ended.
void ParallelFor(int count, const std::function<void(int)>& work);

}  // namespace torv
