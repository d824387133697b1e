#pragma once

#include <memory>
#include <vector>

#include "RunContext.h"
#include "RunEngine.h"

namespace torv {

// A table held in memory, one vector of values per row.
using TableRows = std::vector<std::vector<double>>;

// A run over the table the working state holds: the input check, then the
// stages in their order on the request's engine, then the report. Progress,
// status and messages go to the sink as they come; the outcome says how
// the run ended and holds what it gave. An error inside a stage ends the
// run as failed, with its message.
// A stop, when given and requested, ends the run before its report with
// the status «Расчёт остановлен.».
RunOutcome RunTable(WorkState& work, const RunRequest& request, const TableSource& table, RunSink& sink,
                    const StopRequest* stop = nullptr);

// The same on rows in memory (all as long as the first, at most the
// request's maxRows rows of kMaxCols values), loaded into work, which a caller may keep
// between runs to save allocating one each time. No file is written,
// whatever the request says; the model has no table path. Throws
// std::invalid_argument for rows the working state cannot hold. A stop, when
// given and requested, ends the run as RunTable's does.
RunOutcome RunRows(WorkState& work, const TableRows& rows, const RunRequest& request, const StopRequest* stop = nullptr);
RunOutcome RunRows(const TableRows& rows, const RunRequest& request);

// Throws std::invalid_argument, saying why, for rows that cannot be a
// table: none or more than maxRows (at most kRowLimit), none or more than
// kMaxCols values, rows of unequal length, or a value that is not a finite
// number (no table file reads as one, and the search orders values by
// comparing them).
void CheckTableRows(const TableRows& rows, int maxRows = kMaxRows);

// The input check of a run: the request decoded into the working state
// (the columns searched, the target column and value, the rows holding it),
// or false after its message when the request names no usable target.
bool ValidateRunInputs(RunContext& run);

std::unique_ptr<RunEngine> MakeRunEngine(EngineKind kind, RunContext& run);

}  // namespace torv
