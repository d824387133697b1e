#pragma once

#include <iosfwd>

#include "BatchOptions.h"
#include "BatchTable.h"
#include "RunSettings.h"

namespace torv {

// torv TABLE --target ... --cv K: the exit status (0 done, 1 failed).
int RunCrossValidation(BatchTable& table, const RunSettings& settings, const BatchOptions& options,
                       std::ostream& out, std::ostream& err);

}  // namespace torv
