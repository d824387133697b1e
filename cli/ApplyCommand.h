#pragma once

#include <iosfwd>
#include <string>

#include "BatchOptions.h"
#include "BatchTable.h"
#include "core/model/Model.h"

namespace torv {

// torv apply MODEL TABLE: the exit status (0 done, 1 failed).
int RunApply(const BatchOptions& options, std::ostream& out, std::ostream& err);

// Evaluates model on an opened table, prints the summary and writes the
// predictions and report files asked for: what apply and --test share.
// Nothing is written when the table does not fit the model.
int EvaluateOnTable(const Model& model, const BatchTable& table, const BatchOptions& options, std::ostream& out,
                    std::ostream& err);

// Whether an opened table can take a model of its table's column count:
// loaded, its header fits and it has those columns; says why not on err.
bool TableFitsColumns(const BatchTable& table, int columns, const std::string& given, std::ostream& err);

}  // namespace torv
