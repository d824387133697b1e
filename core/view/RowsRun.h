#pragma once

#include <vector>

#include "RunSettings.h"
#include "WorkState.h"

namespace torv {

// A run on a table held in memory: rows of numbers (all as long as the
// first, at most kMaxRows rows of kMaxCols values), no file read or
// written whatever the settings say. The outcome is that of a run on a
// table file with these rows, its model without a table path. Throws
// std::invalid_argument for rows the working state cannot hold.
RunOutcome RunOnRows(const std::vector<std::vector<double>>& rows, const RunSettings& settings);

// Throws std::invalid_argument, saying why, for rows that cannot be a
// table: none or more than kMaxRows, none or more than kMaxCols values,
// rows of unequal length, or a value that is not a finite number (no table
// file reads as one, and the search orders values by comparing them).
void CheckTableRows(const std::vector<std::vector<double>>& rows);

// The same in a working state the caller keeps between runs, which saves
// allocating one for every run.
RunOutcome RunOnRows(WorkState& work, const std::vector<std::vector<double>>& rows, const RunSettings& settings);

}  // namespace torv
