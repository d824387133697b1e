#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Model.h"
#include "RunEngine.h"

namespace torv {

// What a run is given: the form's fields as the user fills them (texts in
// Windows-1251), where the result files go and which engine computes.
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

// How a run ended: refused by the input check, failed with a message, or
// reported (its result list shown, its files as far as they were written).
enum class RunEnd { NotRun, Refused, Failed, Reported };

// What a run gives back. Texts are Windows-1251.
struct RunOutcome {
    RunEnd end = RunEnd::NotRun;
    std::vector<std::string> messages;    // the message boxes of the run, in order
    std::string status;                   // the status line as the run left it
    std::vector<std::string> resultList;  // the result list box (after Run; OnRun leaves it in the view)
    std::optional<Model> model;           // when the run reached the report
    std::vector<std::string> filesWritten;  // the result files completed, as their paths are shown

    static constexpr std::size_t kResultFileCount = 3;  // Torv.txt, ZnW.txt, RImp.txt
    bool AllFilesWritten() const { return filesWritten.size() == kResultFileCount; }
};

}  // namespace torv
