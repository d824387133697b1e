#pragma once

#include "core/run/RunContext.h"
#include "core/run/RunEngine.h"

namespace torv {

// The terms flagged to keep: from the smallest cover up, a term whose rows
// the others kept cover goes. The row lists come out reversed.
void EliminateRedundantTerms(RunContext& run, RunEngine& engine);

}  // namespace torv
