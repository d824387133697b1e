#pragma once

#include "core/run/RunContext.h"
#include "core/run/RunEngine.h"

namespace torv {

// Only the first factor on each column stays in a term's text; its numbers
// keep one factor per column too.
void RemoveRepeatedFactors(RunContext& run, RunEngine& engine);

}  // namespace torv
