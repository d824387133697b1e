#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ClassModels.h"
#include "core/evaluate/Folds.h"
#include "Prediction.h"

namespace torv {

// Counts of rows by actual class (rows of the matrix) and predicted class
// (its columns), over the classes of the models.
struct ClassConfusion {
    std::vector<double> values;            // the classes, ascending
    std::vector<std::vector<int>> counts;  // [actual][predicted]
    int unknownRows = 0;                   // rows of a class no model was built for, counted as wrong

    explicit ClassConfusion(std::vector<double> classValues = {});
    int Rows() const;
    int Correct() const;
    std::optional<double> Accuracy() const;
    // Adds the counts of a matrix over the same classes.
    ClassConfusion& operator+=(const ClassConfusion& other);
};

// Predicts the given rows and counts them against their target values, in
// a matrix over classValues (which hold every class of the models).
ClassConfusion EvaluateClasses(const ClassModels& models, const TableRows& table, const std::vector<int>& rows,
                               int targetColumn, const PredictionRule& rule, const std::vector<double>& classValues);

// The same for several rules at once, one matrix per rule.
std::vector<ClassConfusion> EvaluateClasses(const ClassModels& models, const TableRows& table, const std::vector<int>& rows,
                                            int targetColumn, const std::vector<PredictionRule>& rules,
                                            const std::vector<double>& classValues);

}  // namespace torv
