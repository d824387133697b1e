#pragma once

#include <string>
#include <vector>

#include "core/classify/Tuning.h"

namespace torv {

// The class evaluation of --all-values as JSON: its classes (their value
// texts), the confusion matrix by actual and predicted class, the rows, the
// rows right and the accuracy.
std::string ClassEvaluationToJson(const ClassConfusion& confusion, const ClassMeans& means);

// The same for a cross-validation, with each fold's figures and means.
std::string ClassCrossValidationToJson(const ClassCrossValidation& validation);

// One CSV line per row: row,predicted,actual (the class values as texts).
std::string ClassPredictionsCsv(const std::vector<int>& rows, const std::vector<double>& predicted,
                                const std::vector<double>& actual);

}  // namespace torv
