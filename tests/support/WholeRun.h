#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/model/Model.h"
#include "tests/support/RunSettings.h"
#include "core/model/WorkState.h"
#include "Engines.h"

namespace torv {

// One whole run on a table file, as a user compares runs: every refresh
// (with the status it shows), result line, progress call and message in
// order, the outcome, and the bytes of the three result files.
struct WholeRun {
    std::vector<std::string> events;
    RunOutcome outcome;
    std::string torv, znw, rimp;  // "(none)" for a file not written
};

// Opens the table into work (kept between runs, as in the program) and
// runs it with the request the form's settings make, through the runner,
// the result files going to outDir, which is emptied first.
WholeRun RunOnFile(WorkState& work, const std::filesystem::path& table, const std::filesystem::path& outDir,
                   RunSettings settings);

// The plain subsumed-row removal shows the same position after each test
// of one outer entry; the fast one shows it once. Repeats of a position and
// its refresh change nothing on the screen, so runs are compared without them.
std::vector<std::string> WithoutRepeatedPositions(const std::vector<std::string>& events);

// Every value of a model, doubles to the last bit, one line per item: two
// models are the same when their texts are.
std::string ModelText(const Model& model);

// Where a term of the model, with its exact bounds on the table it was
// found on (the rows of work), covers other target rows than its own or
// other non-target rows than it lists (none for an exact term); empty when
// every term covers exactly its rows.
std::string InexactTerm(const Model& model, const WorkState& work);

// The first term whose conditions in RImp.txt admit a non-target row of
// the table that the model's term keeps out, with that row; "" when there
// is none. A row whose value shows, to six digits, as a bound of the text
// is passed over: only the model holds that bound exactly.
std::string FalseTermText(const Model& model, const WorkState& work, const std::string& rimp);

}  // namespace torv
