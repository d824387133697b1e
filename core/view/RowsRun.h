#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/evaluate/CrossValidation.h"
#include "RunSettings.h"
#include "core/run/Runner.h"
#include "core/evaluate/TableView.h"
#include "core/model/WorkState.h"

namespace torv {

// The request the form's settings make, as the form reads its fields.
RunRequest RequestOf(const RunSettings& settings);

// A run on a table held in memory with the form's settings: RunRows with
// the request they make (see Runner.h). No file is read or written.
RunOutcome RunOnRows(const std::vector<std::vector<double>>& rows, const RunSettings& settings);
RunOutcome RunOnRows(WorkState& work, const std::vector<std::vector<double>>& rows, const RunSettings& settings);

// Cross-validation with the form's settings; targetColumn (1-based) is the
// column the target field names.
CrossValidationRun CrossValidate(const TableView& table, const RunSettings& settings, int targetColumn, int k,
                                 std::uint64_t seed, const std::function<void()>& foldDone = {});

}  // namespace torv
