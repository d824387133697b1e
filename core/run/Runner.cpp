/*
 * Carries one run from a loaded table to its outcome. The request is decoded into the working
 * state, then the stages and the report work on that state in a fixed order, with a look for a
 * stop before each. Errors and stops leave the stages as exceptions, which become the end, the
 * status and the message of the outcome here. Rows held in memory are checked and copied into the
 * working state first, then go the same way with file writing switched off.
 */
#include "Runner.h"

#include <cmath>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include "core/search/ClassifyAndSearch.h"
#include "core/engine/FastEngine.h"
#include "core/engine/Workers.h"
#include "core/files/FileSet.h"
#include "core/files/SafeWriteError.h"
#include "core/model/FormatNumber.h"
#include "core/reduce/OrderByCover.h"
#include "core/search/PlainEngine.h"
#include "core/reduce/RedundantTerms.h"
#include "core/reduce/RepeatedFactors.h"
#include "core/report/ReportResults.h"
#include "core/model/StateCodes.h"
#include "core/reduce/SubsumedRowSets.h"
#include "core/model/Texts.h"

namespace torv {

namespace {

void LoadRows(WorkState& work, const TableRows& rows, int maxRows)
{
    // The check throws before work is touched, so refused rows leave the earlier table as it was.
    // Past it, rows.front() exists and the other rows share its length, which the copy below
    // relies on.
    CheckTableRows(rows, maxRows);
    const std::size_t columns = rows.front().size();
    work.ReserveRows(static_cast<int>(rows.size()));
    work.g_table.SetStride(columns);
    for (std::size_t r = 0; r < rows.size(); ++r)
        std::copy(rows[r].begin(), rows[r].end(), work.g_table[r].begin());
    // Lines of a file opened earlier into the same state do not belong to these rows.
    work.g_fileLines.clear();
    work.g_rowCount = static_cast<int>(rows.size());
    work.g_colCount = static_cast<int>(columns);
}

// The outcome takes the status and the list the run left, however it ends.
RunOutcome Finished(RunContext& run)
{
    run.outcome.status = run.sink.Status();
    run.outcome.resultList = std::move(run.sink.KeptResultList());
    // A moved-from vector has no promised content, so it is cleared for a sink that serves another
    // run.
    run.sink.KeptResultList().clear();
    return std::move(run.outcome);
}

}  // namespace

bool ValidateRunInputs(RunContext& run)
{
    WorkState& w = run.work;
    const RunRequest& request = run.request;
    FillCodes(w.g_colState, w.g_colCount, kColumnSearched);
    // A column the table does not have is passed over.
    const auto nameColumn = [&w](int col) { return col >= 0 && col < w.g_colCount; };
    w.g_maskCols.clear();
    for (int col : request.maskColumns)
        if (nameColumn(col)) {
            w.g_colState[col] = kColumnLeftOut;
            w.g_maskCols.push_back(col);
        }

    w.g_targetColCount = 0;
    // Storing stops at kMaxCols but counting goes on, so a list of any length is still refused
    // below as more than one target. A repeated column counts twice.
    for (int col : request.targetColumns) {
        if (w.g_targetColCount < kMaxCols)
            w.g_targetCols[w.g_targetColCount] = col;
        ++w.g_targetColCount;
        // The target column leaves the search too, or it could separate the rows by the very value
        // asked for.
        if (nameColumn(col))
            w.g_colState[col] = kColumnLeftOut;
    }
    if (w.g_targetColCount > 1) {
        run.Message(Texts::OnlyOneTarget());
        return false;
    }
    // The count is tested first, so g_targetCols[0] is read only when this request has set it.
    if (w.g_targetColCount == 0 || !nameColumn(w.g_targetCols[0])) {
        run.Message(Texts::NoTarget());
        return false;
    }
    if (!request.value) {
        run.Message(Texts::NoTargetValue());
        return false;
    }
    w.g_targetValue = *request.value;
    const int target = w.g_targetCols[0];
    // The comparison is exact: with the value 1, a cell of 1 is a hit and a cell of 0.999 is not.
    // StartSearch classes the rows from these marks.
    for (int row = 0; row < w.g_rowCount; ++row)
        w.g_targetHit[row] = w.g_table[row][target] == w.g_targetValue ? 1 : 0;
    return true;
}

std::unique_ptr<RunEngine> MakeRunEngine(EngineKind kind, RunContext& run)
{
    if (kind == EngineKind::Plain)
        return std::make_unique<PlainEngine>(run);
    return std::make_unique<FastEngine>(run);
}

RunOutcome RunTable(WorkState& work, const RunRequest& request, const TableSource& table, RunSink& sink,
                    const StopRequest* stop)
{
    RunContext run(work, request, table, sink);
    run.stop = stop;
    // Preset for the error paths, which return without setting an end; a refusal, a stop and a
    // finished report each put their own.
    run.outcome.end = RunEnd::Failed;
    const std::int64_t start = sink.CurrentTime();

    // A set a killed run left half in place in the output folder is whole
    // again before anything else, even where this run writes nothing; a
    // failure here comes again, reported, when the files are put in place.
    // A file changed since the kill is the user's: it stays, and is named.
    if (request.writeFiles) {
        try {
            for (const std::string& name :
                 RestoreInterruptedSet(request.outputDir ? std::filesystem::path(*request.outputDir)
                                                          : std::filesystem::path(table.path).parent_path(),
                                       {"Torv.txt", "ZnW.txt", "RImp.txt"}))
                run.Message(Texts::KeptAfterInterruptedSet(name));
        } catch (const SafeWriteError&) {
        }
    }

    std::string failure;
    try {
        if (!ValidateRunInputs(run)) {
            run.outcome.end = RunEnd::Refused;
            return Finished(run);
        }
        const std::unique_ptr<RunEngine> engine = MakeRunEngine(request.engine, run);
        // A stop is looked at between the stages too; the last look comes
        // before the report, which writes the files.
        struct Stage {
            void (*run)(RunContext&, RunEngine&);
            const char* name;
        };
        for (const Stage stage : {Stage{&ClassifyAndSearch, "search"}, Stage{&OrderByCover, "order by cover"},
                                  Stage{&RemoveSubsumedRowSets, "subsumed sets"},
                                  Stage{&RemoveRepeatedFactors, "repeated factors"},
                                  Stage{&EliminateRedundantTerms, "redundant terms"}}) {
            run.StopIfRequested();
            stage.run(run, *engine);
            // Reached only when the stage returned: one that throws is not announced as ended, and
            // the stages after it are skipped.
            sink.StageEnded(stage.name);
        }
        run.StopIfRequested();
        ReportResults(run, ParallelFor);
        sink.StageEnded("report");
    } catch (const RunStopped&) {
        // RunStopped does not derive from std::exception, so it needs this handler of its own. The
        // status is replaced, and no message is added to the outcome.
        run.outcome.end = RunEnd::Stopped;
        sink.Status() = Texts::RunStopped();
        sink.ProgressPos(0);
        sink.Refresh();
        return Finished(run);
    } catch (const std::bad_alloc&) {
        failure = Texts::OutOfMemory();
    } catch (const std::exception& error) {
        failure = *error.what() ? std::string(error.what()) : Texts::NoErrorMessage();
    }
    if (!failure.empty()) {
        run.Message(failure);
        return Finished(run);
    }
    run.outcome.end = RunEnd::Reported;

    const std::int64_t end = sink.CurrentTime();
    // Added behind the status the report left, in whole seconds: clock readings of 100 and 107
    // give a duration of 7.
    sink.Status() += Texts::DurationPrefix() + FormatNumber(static_cast<double>(end - start), 32) + Texts::DurationSuffix();
    sink.ProgressPos(0);
    sink.Refresh();
    return Finished(run);
}

void CheckTableRows(const TableRows& rows, int maxRows)
{
    if (maxRows < 1 || maxRows > kRowLimit)
        throw std::invalid_argument("a row limit of 1 to " + std::to_string(kRowLimit) + " is needed, not " +
                                    std::to_string(maxRows));
    // front() must not be called on an empty table, so that case gets 0 columns here and is
    // refused by the row check just below.
    const std::size_t columns = rows.empty() ? 0 : rows.front().size();
    if (rows.empty() || rows.size() > static_cast<std::size_t>(maxRows))
        throw std::invalid_argument("a table of 1 to " + std::to_string(maxRows) + " rows is needed, not " +
                                    std::to_string(rows.size()));
    if (columns == 0 || columns > static_cast<std::size_t>(kMaxCols))
        throw std::invalid_argument("a row of 1 to " + std::to_string(kMaxCols) + " values is needed, not " +
                                    std::to_string(columns));
    // The messages count from 1: a NaN at r = 0, c = 2 is named as row 1, column 3. The length is
    // checked before the values, so rows[r][c] stays inside its row.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != columns)
            throw std::invalid_argument("row " + std::to_string(r + 1) + " has " + std::to_string(rows[r].size()) +
                                        " values instead of " + std::to_string(columns));
        for (std::size_t c = 0; c < columns; ++c)
            if (!std::isfinite(rows[r][c]))
                throw std::invalid_argument("row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                                            " holds " + (std::isnan(rows[r][c]) ? "NaN" : "inf") +
                                            ": a table holds finite numbers only");
    }
}

RunOutcome RunRows(WorkState& work, const TableRows& rows, const RunRequest& request, const StopRequest* stop)
{
    // Called outside RunTable's handlers, so the std::invalid_argument reaches the caller instead
    // of becoming a failed outcome.
    LoadRows(work, rows, request.maxRows);
    // A copy, so the caller's request stays unchanged. With writeFiles off, RunTable also skips
    // restoring an interrupted set, for which the empty TableSource would name no folder.
    RunRequest withoutFiles = request;
    withoutFiles.writeFiles = false;
    withoutFiles.outputDir.reset();
    // The default sink keeps the result list, which Finished then moves into the outcome.
    RunSink sink;
    return RunTable(work, withoutFiles, TableSource{}, sink, stop);
}

RunOutcome RunRows(const TableRows& rows, const RunRequest& request)
{
    // This state lasts for one call; a caller with many runs can keep its own and use the other
    // overload.
    const auto work = std::make_unique<WorkState>();
    return RunRows(*work, rows, request);
}

}  // namespace torv
