#pragma once

#include <string>

#include "core/evaluate/CrossValidation.h"
#include "core/evaluate/Evaluation.h"

namespace torv {

// The evaluation of a model on a table as a JSON report, UTF-8, ending with a
// line feed: the model's target, the figures, and each term with its
// conditions. A measure without a value (zero denominator) is null.
std::string EvaluationToJson(const Model& model, const Evaluation& evaluation);

// The figures of a cross-validation: the target (of inputs, a model of the
// run's inputs whose terms are not used), the pooled confusion and measures
// and those of each fold.
std::string CrossValidationToJson(const Model& inputs, const CrossValidation& validation);

}  // namespace torv
