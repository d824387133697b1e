#pragma once

#include "core/run/RunContext.h"
#include "core/run/RunEngine.h"

namespace torv {

// The terms in descending order of their cover, texts, row lists and
// numbers alike, in the order the exchange sort leaves equal covers.
void OrderByCover(RunContext& run, RunEngine& engine);

}  // namespace torv
