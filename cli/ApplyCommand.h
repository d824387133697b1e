#pragma once

#include <iosfwd>
#include <string>

#include "BatchOptions.h"
#include "BatchTable.h"
#include "Model.h"

namespace torv {

// torv apply MODEL TABLE: the exit status (0 done, 1 failed).
int RunApply(const BatchOptions& options, std::ostream& out, std::ostream& err);

// Evaluates model on an opened table, prints the summary and writes the
// predictions and report files asked for: what apply and --test share.
// Nothing is written when the table does not fit the model.
int EvaluateOnTable(const Model& model, const BatchTable& table, const BatchOptions& options, std::ostream& out,
                    std::ostream& err);

// Whether an opened table can take the model: loaded, its header fits and it
// has the model's column count; says why not on err.
bool TableFitsModel(const Model& model, const BatchTable& table, const std::string& given, std::ostream& err);

// Writes the files of a finished evaluation: each whole or not at all.
bool WriteOutput(const std::string& path, const std::string& bytes, std::ostream& err);

}  // namespace torv
