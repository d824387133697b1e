#pragma once

#include <string_view>

#include "core/run/RunContext.h"
#include "core/run/RunEngine.h"

namespace torv {

// Every term whose rows an earlier term in the order by cover covers is
// marked as removed; the status and the progress show the stage.
void RemoveSubsumedRowSets(RunContext& run, RunEngine& engine);

// Whether every row of the inner row list is in the outer one.
bool IsRowSetContained(std::string_view outerList, std::string_view innerList);

}  // namespace torv
