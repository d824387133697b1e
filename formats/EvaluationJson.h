#pragma once

#include <string>

#include "CrossValidation.h"
#include "Evaluation.h"

namespace torv {

// The evaluation of a model on a table as a JSON report, UTF-8, ending with a
// line feed. A measure without a value (zero denominator) is null.
std::string EvaluationToJson(const Evaluation& evaluation);

// The figures of a cross-validation: the pooled confusion and measures and
// those of each fold.
std::string CrossValidationToJson(const CrossValidation& validation);

}  // namespace torv
