#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Evaluation.h"
#include "core/run/RunOutcome.h"
#include "core/run/RunRequest.h"
#include "core/run/StopRequest.h"
#include "TableView.h"

namespace torv {

// One fold: the model built on the other folds, applied to this one.
struct FoldOutcome {
    int fold = 0;          // 1-based
    int trainingRows = 0;
    int termCount = 0;     // terms of the fold's model
    Evaluation evaluation; // on the fold's rows, numbered as in the whole table
};

struct CrossValidation {
    int folds = 0;
    std::uint64_t seed = 0;
    std::vector<FoldOutcome> perFold;
    Confusion confusion;   // pooled over the folds
    Measures measures;     // of the pooled confusion
};

// What a cross-validation gives: its figures, or the run of the first fold
// that did not reach the report (refused by the input check, or failed) or
// found no target row among its training rows.
struct CrossValidationRun {
    CrossValidation validation;
    std::optional<RunOutcome> stopped;
    int stoppedFold = 0;  // 1-based, the fold of stopped; 0 when the request was refused as a whole
};

// Stratified k-fold cross-validation (2 <= k <= the table's rows): folds
// are dealt by the class of each row, by the target, the value and inverse
// of the request; each fold's model is built in memory on the other folds'
// rows, in table order, with the request's algorithm and engine, and
// applied to the fold. No file is written. A request the run refuses stops
// at the first fold.
// foldDone, when given, is called as each fold ends, for a progress bar.
// A stop, when given and requested, ends the fold under way: its run is
// stopped, with RunEnd::Stopped.
CrossValidationRun CrossValidate(const TableView& table, const RunRequest& request, int k, std::uint64_t seed,
                                 const std::function<void()>& foldDone = {}, const StopRequest* stop = nullptr);

}  // namespace torv
