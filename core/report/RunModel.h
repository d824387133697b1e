#pragma once

#include <cstddef>
#include <vector>

#include "core/model/Model.h"
#include "core/run/RunContext.h"

namespace torv {

// The model of the reported terms (indexes into the sorted lists), from the
// values of the run; the terms move out of the sorted lists.
Model BuildModel(RunContext& run, const std::vector<std::size_t>& reported);

}  // namespace torv
