#include <algorithm>
#include <utility>

#include "RunModel.h"
#include "core/model/StateCodes.h"

namespace torv {

Model BuildModel(RunContext& run, const std::vector<std::size_t>& reported)
{
    WorkState& w = run.work;
    const RunRequest& request = run.request;
    Model model;
    model.tablePath = run.table.path;
    model.rowCount = w.g_rowCount;
    model.columnCount = w.g_colCount;
    for (int i = 0; i < std::min(w.g_targetColCount, kMaxCols); ++i)
        model.targetColumns.push_back(w.g_targetCols[i] + 1);
    model.valueText = ShownValue(request);
    model.value = w.g_targetValue;
    for (int col : w.g_maskCols)
        model.maskColumns.push_back(col + 1);
    model.inverse = request.inverse;
    model.numbers = request.numbers;
    model.tolerance = request.tolerance;

    for (int row = 0; row < w.g_rowCount; ++row)
        ++(w.g_rowClass[row] == kTargetRow ? model.targetRows : model.nonTargetRows);
    model.collisions = w.g_collisionCount;

    // Stages fed term texts alone have no numbers to give. The report empties
    // the sorted lists after it, so the terms move.
    if (w.g_sortedModels.size() != w.g_sortedTerms.size())
        return model;
    int number = 0;
    for (std::size_t i : reported) {
        Term term = std::move(w.g_sortedModels[i]);
        term.number = ++number;
        // Exact terms cover no non-target row; only a tolerance needs the scan.
        if (w.g_allowedNonTarget > 0)
            for (int row = 0; row < w.g_rowCount; ++row)
                if (w.g_rowClass[row] != kTargetRow && term.Covers(w.g_table[row]))
                    term.nonTargetRows.push_back(row + 1);
        model.terms.push_back(std::move(term));
    }
    return model;
}

}  // namespace torv
