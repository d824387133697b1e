#include "CrossValidationCommand.h"

#include <ostream>

#include "ApplyCommand.h"
#include "CrossValidation.h"
#include "Cp1251.h"
#include "EvaluationJson.h"
#include "EvaluationSummary.h"
#include "OutputFile.h"
#include "Folds.h"

namespace torv {

bool CanCrossValidate(BatchTable& table, const RunSettings& settings, const BatchOptions& options, std::ostream& err)
{
    const int rows = table.work->g_rowCount;
    if (*options.folds < 2 || *options.folds > rows) {
        err << "torv: --cv needs K from 2 to the table's " << rows << " rows, not " << *options.folds << '\n';
        return false;
    }
    table.view->ApplySettings(settings);
    if (!table.view->ValidateRunInputs()) {
        err << '\n';
        return false;
    }
    return true;
}

int RunCrossValidation(BatchTable& table, const RunSettings& settings, const BatchOptions& options,
                       std::ostream& out, std::ostream& err)
{
    if (!CanCrossValidate(table, settings, options, err))
        return 1;
    const int targetColumn = table.work->g_targetCols[0] + 1;
    const CrossValidationRun run = CrossValidate(ViewOf(*table.work), settings, targetColumn,
                                                 static_cast<int>(*options.folds), options.seed.value_or(kDefaultFoldSeed));
    if (run.stopped) {
        for (const std::string& message : run.stopped->messages)
            err << Utf8FromCp1251(message) << '\n';
        err << Utf8FromCp1251(run.stopped->status) << '\n';
        return 1;
    }
    Model inputs;
    inputs.columnNames = table.names;
    inputs.targetColumns = {targetColumn};
    inputs.valueText = settings.value;
    inputs.inverse = settings.inverse;
    PrintCrossValidation(inputs, run.validation, out);
    if (options.reportFile && !WriteOutput(*options.reportFile, CrossValidationToJson(inputs, run.validation), err))
        return 1;
    return 0;
}

}  // namespace torv
