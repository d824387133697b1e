#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Model.h"
#include "RunEngine.h"

namespace torv {

// What a run is given: the form's fields as the user fills them, where the
// result files go and which engine computes. Texts are Windows-1251.
struct RunSettings {
    std::string target;         // the target field, "X3;"
    std::string mask;           // the mask field, "X1;X4;"
    std::string value = "1.0";  // the target value field
    bool inverse = false;
    bool numbers = false;
    // The result files go to this directory instead of beside the table;
    // every text stays as without it.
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
    std::vector<std::string> resultList;  // the result list box
    std::optional<Model> model;           // when the run reached the report
    std::vector<std::string> filesWritten;  // the result files completed, as their paths are shown

    static constexpr std::size_t kResultFileCount = 3;  // Torv.txt, ZnW.txt, RImp.txt
    bool AllFilesWritten() const { return filesWritten.size() == kResultFileCount; }
};

}  // namespace torv
