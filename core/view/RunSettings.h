#pragma once

#include <optional>
#include <string>

#include "core/run/EngineKind.h"
#include "core/run/RunOutcome.h"

namespace torv {

// A run as the form's fields give it: their texts as the user fills them
// (Windows-1251), where the result files go and which engine computes. The
// form turns them into a RunRequest.
struct RunSettings {
    std::string target;         // the target field, "X3;"
    std::string mask;           // the mask field, "X1;X4;"
    std::string value = "1.0";  // the target value field
    bool inverse = false;
    bool numbers = false;
    // The share of the non-target rows a term may keep inside (0 <= T < 1):
    // the passes of a term stop once no more of them remain. 0 gives the
    // exact terms.
    double tolerance = 0.0;
    // The result files go to this directory (a file system path) instead of
    // beside the table; every text stays as without it.
    std::optional<std::string> outputDir;
    // Without files the run gives its list, status and model only.
    bool writeFiles = true;
    EngineKind engine = EngineKind::Fast;
};

}  // namespace torv
