/*
 * Cross-validates the model of one target: checks the request, runs the folds, then prints the
 * scores and writes a report if asked. CanCrossValidate goes first, as its check leaves the
 * decoded target column in the table's WorkState, where RunCrossValidation picks it up.
 */
#include "CrossValidationCommand.h"

#include <ostream>

#include "ApplyCommand.h"
#include "BatchSink.h"
#include "core/evaluate/CrossValidation.h"
#include "core/model/Cp1251.h"
#include "formats/EvaluationJson.h"
#include "EvaluationSummary.h"
#include "OutputFile.h"
#include "core/evaluate/Folds.h"
#include "core/run/Runner.h"

namespace torv {

bool CanCrossValidate(BatchTable& table, const RunRequest& request, const BatchOptions& options, std::ostream& err)
{
    const int rows = table.work->g_rowCount;
    // For 10 rows K may be 2 to 10, and 10 leaves one row to each fold. A table of one row admits
    // no K at all.
    if (*options.folds < 2 || *options.folds > rows) {
        err << "torv: --cv needs K from 2 to the table's " << rows << " rows, not " << *options.folds << '\n';
        return false;
    }
    BatchSink sink(err, false);
    RunContext run(*table.work, request, table.source, sink);
    if (!ValidateRunInputs(run)) {
        err << '\n';
        return false;
    }
    return true;
}

int RunCrossValidation(BatchTable& table, const RunRequest& request, const BatchOptions& options,
                       std::ostream& out, std::ostream& err)
{
    if (!CanCrossValidate(table, request, options, err))
        return 1;
    // g_targetCols counts from 0 and the model's columns from 1: index 2 becomes column 3.
    const int targetColumn = table.work->g_targetCols[0] + 1;
    const CrossValidationRun run = CrossValidate(ViewOf(*table.work), request, static_cast<int>(*options.folds),
                                                 options.seed.value_or(kDefaultFoldSeed));
    if (run.stopped) {
        for (const std::string& message : run.stopped->messages)
            err << Utf8FromCp1251(message) << '\n';
        // A fold that reached its report without target rows leaves a status
        // naming a Torv.txt, which no fold writes.
        if (run.stopped->end != RunEnd::Reported)
            err << Utf8FromCp1251(run.stopped->status) << '\n';
        if (run.stoppedFold > 0)
            err << "torv: cross-validation stopped at fold " << run.stoppedFold << " of " << *options.folds
                << ": no model to score\n";
        return 1;
    }
    // This model only carries what the printout and the report need to name the target. It has no
    // terms, since each fold builds its own.
    Model inputs;
    inputs.columnNames = table.names;
    inputs.targetColumns = {targetColumn};
    inputs.valueText = ShownValue(request);
    inputs.inverse = request.inverse;
    PrintCrossValidation(inputs, run.validation, out);
    if (options.reportFile && !WriteOutput(*options.reportFile, CrossValidationToJson(inputs, run.validation), err))
        return 1;
    return 0;
}

}  // namespace torv
