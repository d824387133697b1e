#pragma once

#include <memory>
#include <string>

#include "EngineKind.h"
#include "RunContext.h"

namespace torv {

// The stages of a run that an engine provides, over one run's context: the
// working state, the request, the status text, the progress and the
// messages. The runner makes one engine for every run.
class RunEngine {
public:
    explicit RunEngine(RunContext& run);
    virtual ~RunEngine() = default;
    RunEngine(const RunEngine&) = delete;
    RunEngine& operator=(const RunEngine&) = delete;

    virtual void ClassifyAndSearch() = 0;
    virtual void OrderByCover() = 0;
    virtual void RemoveSubsumedRowSets() = 0;
    virtual void RemoveRepeatedFactors() = 0;
    virtual void EliminateRedundantTerms() = 0;

protected:
    // The opening of a search: the rows classified as target and non-target
    // rows, the progress bar set to the target rows. No target rows when
    // the division leaves nothing to separate (its message shown) and the
    // search ends.
    struct SearchStart {
        int targetCount = 0;
        // " Целевых строк :N. Обрабатывается : ", followed by k while row k is searched.
        std::string statusPrefix;
    };
    SearchStart StartSearch();

    void ProgressSetRange(int lower, int upper) { m_run.sink.ProgressRange(lower, upper); }
    void ProgressSetStep(int step) { m_run.sink.ProgressStep(step); }
    void ProgressSetPos(int pos) { m_run.sink.ProgressPos(pos); }
    // Shows the status and the progress as they stand.
    void Refresh() { m_run.sink.Refresh(); }
    void Message(const std::string& text) { m_run.Message(text); }
    // Between target rows: ends the run when a stop has been requested.
    void StopIfRequested() const { m_run.StopIfRequested(); }

    RunContext& m_run;
    WorkState& m_work;
    std::string& m_status;
};

}  // namespace torv
