#pragma once

#include <cstdint>
#include <vector>

#include "Evaluation.h"

namespace torv {

// One fold: the model built on the other folds, applied to this one.
struct FoldOutcome {
    int fold = 0;          // 1-based
    int trainingRows = 0;
    int termCount = 0;     // terms of the fold's model
    Evaluation evaluation; // on the fold's rows
};

struct CrossValidation {
    int folds = 0;
    std::uint64_t seed = 0;
    std::vector<FoldOutcome> perFold;
    Confusion confusion;   // pooled over the folds
    Measures measures;     // of the pooled confusion
};

}  // namespace torv
