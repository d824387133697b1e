/*
 * Runs the form's settings without a form: RequestOf parses the texts and copies the options, and
 * the other functions pass the request on to a run or a cross-validation.
 */
#include "RowsRun.h"

#include "FormFields.h"

namespace torv {

RunRequest RequestOf(const RunSettings& settings)
{
    RunRequest request = FieldsRequest(settings.target, settings.mask, settings.value);
    request.inverse = settings.inverse;
    request.numbers = settings.numbers;
    request.tolerance = settings.tolerance;
    request.engine = settings.engine;
    request.outputDir = settings.outputDir;
    request.writeFiles = settings.writeFiles;
    return request;
}

RunOutcome RunOnRows(WorkState& work, const std::vector<std::vector<double>>& rows, const RunSettings& settings)
{
    return RunRows(work, rows, RequestOf(settings));
}

RunOutcome RunOnRows(const std::vector<std::vector<double>>& rows, const RunSettings& settings)
{
    return RunRows(rows, RequestOf(settings));
}

CrossValidationRun CrossValidate(const TableView& table, const RunSettings& settings, int targetColumn, int k,
                                 std::uint64_t seed, const std::function<void()>& foldDone, const StopRequest* stop)
{
    RunRequest request = RequestOf(settings);
    // Replaces the columns parsed from the target field, so column 3 becomes index 2; targetText
    // still holds the field's own text.
    request.targetColumns = {targetColumn - 1};
    return CrossValidate(table, request, k, seed, foldDone, stop);
}

}  // namespace torv
