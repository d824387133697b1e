#pragma once

#include <iosfwd>

#include "core/evaluate/CrossValidation.h"
#include "core/evaluate/Evaluation.h"

namespace torv {

// The readable summaries on stdout: UTF-8, in aligned columns.
// The terms are those of model, shown with its column names.
void PrintEvaluation(const Model& model, const Evaluation& evaluation, std::ostream& out);
// inputs: a model of the run's inputs, for the target's name.
void PrintCrossValidation(const Model& inputs, const CrossValidation& validation, std::ostream& out);

}  // namespace torv
