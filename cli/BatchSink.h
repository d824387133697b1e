#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

#include "core/run/RunContext.h"

namespace torv {

// What the batch command shows of a run as it goes: its messages, on a
// stream as UTF-8 lines at once. The list and the status wait for the end.
// With timeStages, each stage's wall and CPU time since the one before
// (all threads' CPU, so that their ratio shows how many worked) follow on
// the same stream, for measuring.
class BatchSink final : public RunSink {
public:
    BatchSink(std::ostream& messages, bool timeStages);
    void Message(const std::string& text) override;
    void StageEnded(const char* stage) override;

private:
    std::ostream& m_messages;
    bool m_timeStages;
    std::chrono::steady_clock::time_point m_wall;
    double m_cpuMs;
};

}  // namespace torv
