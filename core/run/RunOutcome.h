#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/model/Model.h"
#include "ResultFilesFault.h"

namespace torv {

// How a run ended: refused by the input check, failed with a message,
// stopped on request before its report (no file written), or reported (its
// result list shown, its files as far as they were written).
enum class RunEnd { NotRun, Refused, Failed, Stopped, Reported };

// What a run gives back. Texts are Windows-1251.
struct RunOutcome {
    RunEnd end = RunEnd::NotRun;
    std::vector<std::string> messages;    // the messages of the run, in order
    std::string status;                   // the status line as the run left it
    // The result list, unless the run's sink shows it itself (the window's
    // list box holds it then).
    std::vector<std::string> resultList;
    std::optional<Model> model;           // when the run reached the report
    std::vector<std::string> filesWritten;  // the result files completed, as their paths are shown
    std::optional<ResultFilesFault> filesFault;  // when a result file could not be put in its place

    static constexpr std::size_t kResultFileCount = 3;  // Torv.txt, ZnW.txt, RImp.txt
    bool AllFilesWritten() const { return filesWritten.size() == kResultFileCount; }
};

}  // namespace torv
