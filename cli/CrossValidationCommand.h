#pragma once

#include <iosfwd>

#include "BatchOptions.h"
#include "BatchTable.h"
#include "core/run/RunRequest.h"

namespace torv {

// torv TABLE --target ... --cv K: the exit status (0 done, 1 failed).
// Checks K against the table's rows and the fields a run would refuse, with
// the run's messages on err, once before all the folds; false to exit 1.
bool CanCrossValidate(BatchTable& table, const RunRequest& request, const BatchOptions& options, std::ostream& err);

int RunCrossValidation(BatchTable& table, const RunRequest& request, const BatchOptions& options,
                       std::ostream& out, std::ostream& err);

}  // namespace torv
