#pragma once

#include <string>

#include "core/evaluate/Evaluation.h"

namespace torv {

// One line per evaluated row under the header "row,terms,predicted,actual":
// the 1-based row, the numbers of its covering terms separated by blanks,
// and 1 or 0 for the prediction and the actual class.
std::string PredictionsCsv(const Evaluation& evaluation);

}  // namespace torv
