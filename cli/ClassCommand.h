#pragma once

#include <iosfwd>
#include <optional>

#include "BatchOptions.h"
#include "BatchTable.h"
#include "core/model/Model.h"
#include "formats/ModelJson.h"

namespace torv {

// --all-values after a run: builds one model per class on the table's rows
// (the means chosen by --tune when asked, and said on stdout), writes them
// beside the run's model with --model and evaluates them on --test.
int RunClasses(const BatchTable& table, const Model& runModel, const std::optional<BatchTable>& testTable,
               const BatchOptions& options, std::ostream& out, std::ostream& err);

// --all-values --cv K: the class prediction cross-validated. Fields the
// run's check refuses get its messages, once.
int RunClassCrossValidation(BatchTable& table, const RunRequest& request, const BatchOptions& options,
                            std::ostream& out, std::ostream& err);

// apply of a model file that holds classes.
int ApplyClasses(const ModelClasses& classes, int targetColumn, const BatchTable& table, const BatchOptions& options,
                 std::ostream& out, std::ostream& err);

}  // namespace torv
