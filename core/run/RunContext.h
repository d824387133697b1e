#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "RunOutcome.h"
#include "RunRequest.h"
#include "StopRequest.h"
#include "core/model/WorkState.h"

namespace torv {

// Where a run shows how it goes: its status line, the progress, its
// messages and the lines of its result list. The default shows nothing and
// keeps the status and the list for the outcome; the window's form shows
// them as they come. Texts are Windows-1251.
class RunSink {
public:
    virtual ~RunSink() = default;

    // The status line, set by the stages and shown at the next Refresh.
    virtual std::string& Status() { return m_status; }
    // The status and the progress as they stand are to be shown.
    virtual void Refresh() {}
    // A message to the user (the window's message box).
    virtual void Message(const std::string&) {}
    // The next line of the result list.
    virtual void ResultLine(const std::string& line) { m_resultList.push_back(line); }
    // The result list when the sink keeps it; the runner moves it into the outcome.
    std::vector<std::string>& KeptResultList() { return m_resultList; }

    virtual void ProgressRange(int, int) {}
    virtual void ProgressStep(int) {}
    virtual void ProgressPos(int) {}

    // The run's checks have let it through and its search sets out over
    // the target rows: only from here is there a run to stop.
    virtual void Working() {}

    // A stage of the run, or a part of one, has ended; a host that times
    // the stages reads its clocks here.
    virtual void StageEnded(const char* /*stage*/) {}

    // The calendar clock in whole seconds, for the run's duration.
    virtual std::int64_t CurrentTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

private:
    std::string m_status;
    std::vector<std::string> m_resultList;
};

// The table a run reads: where it was opened and how the report names it.
// A table held in memory has no path.
struct TableSource {
    std::string path;       // the file system's own bytes; the result files go beside it
    std::string shownPath;  // the path as the report shows it (Windows-1251)
    std::string shownName;  // its file name as shown, the end of shownPath
};

// What the stages of one run work with: the working state with the table,
// the request, the table's source, the sink, and the outcome as it fills.
struct RunContext {
    RunContext(WorkState& work, const RunRequest& request, const TableSource& table, RunSink& sink)
        : work(work), request(request), table(table), sink(sink)
    {
    }

    // Ends the run, by RunStopped, when a stop has been requested.
    void StopIfRequested() const
    {
        if (stop != nullptr && stop->Requested())
            throw RunStopped{};
    }

    // A message of the run: shown, and kept in the outcome.
    void Message(const std::string& text)
    {
        outcome.messages.push_back(text);
        sink.Message(text);
    }

    WorkState& work;
    const RunRequest& request;
    const TableSource& table;
    RunSink& sink;
    RunOutcome outcome;
    // Looked at between target rows and between stages; none: the run goes to its end.
    const StopRequest* stop = nullptr;
};

}  // namespace torv
