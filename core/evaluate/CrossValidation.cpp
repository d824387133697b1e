#include "CrossValidation.h"

#include <memory>

#include "Folds.h"
#include "core/run/Runner.h"

namespace torv {

CrossValidationRun CrossValidate(const TableView& table, const RunRequest& request, int k, std::uint64_t seed,
                                 const std::function<void()>& foldDone, const StopRequest* stop)
{
    CrossValidationRun run;
    CrossValidation& v = run.validation;
    v.folds = k;
    v.seed = seed;
    const auto work = std::make_unique<WorkState>();
    TableRows training;
    const bool oneTarget = request.targetColumns.size() == 1 && request.targetColumns[0] >= 0 &&
                           request.targetColumns[0] < table.columnCount;
    if (!oneTarget || !request.value) {
        // The run refuses it, with the message of its input check.
        for (int row = 0; row < table.rowCount; ++row)
            training.emplace_back(table.Row(row), table.Row(row) + table.columnCount);
        run.stopped = RunRows(*work, training, request);
        return run;
    }

    // The class as the run's input check will find it.
    Model classOnly;
    classOnly.targetColumns = {request.targetColumns[0] + 1};
    classOnly.value = *request.value;
    classOnly.inverse = request.inverse;
    std::vector<bool> inClass(table.rowCount);
    for (int row = 0; row < table.rowCount; ++row)
        inClass[row] = InModelClass(classOnly, table.Row(row));
    const std::vector<int> folds = StratifiedFolds(inClass, k, seed);

    std::vector<int> testRows;
    for (int fold = 0; fold < k; ++fold) {
        training.clear();
        testRows.clear();
        for (int row = 0; row < table.rowCount; ++row) {
            if (folds[row] == fold)
                testRows.push_back(row);
            else
                training.emplace_back(table.Row(row), table.Row(row) + table.columnCount);
        }
        RunOutcome outcome = RunRows(*work, training, request, stop);
        // A fold whose training rows hold no target row has no model to
        // score: every row would be called outside the class.
        if (outcome.end != RunEnd::Reported || !outcome.model || outcome.model->targetRows == 0) {
            run.stopped = std::move(outcome);
            run.stoppedFold = fold + 1;
            return run;
        }
        FoldOutcome result;
        result.fold = fold + 1;
        result.trainingRows = static_cast<int>(training.size());
        result.termCount = static_cast<int>(outcome.model->terms.size());
        result.evaluation = Evaluate(*outcome.model, table, testRows);
        // Only the figures of a fold are reported, not its rows.
        result.evaluation.perRow.clear();
        v.confusion += result.evaluation.confusion;
        v.perFold.push_back(std::move(result));
        if (foldDone)
            foldDone();
    }
    v.measures = MeasuresOf(v.confusion);
    return run;
}

}  // namespace torv
