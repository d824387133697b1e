#pragma once

#include <atomic>

namespace torv {

// A request to stop a run, made on another thread (a window's Stop) while
// the run goes. The stages look at it between target rows and between
// stages; a run that sees it ends before its report, so it replaces no file.
class StopRequest {
public:
    void Request() { m_requested.store(true, std::memory_order_relaxed); }
    void Clear() { m_requested.store(false, std::memory_order_relaxed); }
    bool Requested() const { return m_requested.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_requested{false};
};

// What a stage throws when it sees the request; the runner ends the run with it.
struct RunStopped {};

}  // namespace torv
