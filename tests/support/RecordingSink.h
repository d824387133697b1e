#pragma once

#include <string>
#include <vector>

#include "core/model/Cp1251.h"
#include "core/run/RunContext.h"

namespace torv {

// A run's sink for tests: it records what the run shows, in order, as the
// recording host records the form's calls ("write <status>", "result list",
// "range 1 5", "pos 3", "message ..."), and keeps the list for the outcome.
// The clock stands still.
class RecordingSink : public RunSink {
public:
    void Refresh() override { events.push_back("write " + Utf8FromCp1251(Status())); }
    void Message(const std::string& text) override { events.push_back("message " + Utf8FromCp1251(text)); }
    void ResultLine(const std::string& line) override
    {
        events.push_back("result list");
        RunSink::ResultLine(line);
    }
    void ProgressRange(int lower, int upper) override
    {
        events.push_back("range " + std::to_string(lower) + " " + std::to_string(upper));
    }
    void ProgressStep(int step) override { events.push_back("step " + std::to_string(step)); }
    void ProgressPos(int pos) override { events.push_back("pos " + std::to_string(pos)); }
    std::int64_t CurrentTime() override { return 0; }

    std::vector<std::string> events;
};

}  // namespace torv
