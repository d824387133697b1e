/*
 * Builds the snapshot the model pictures draw from: a row-major copy of the table, facts about its
 * columns and the rows each term covers. The longer MakeModelData works in dependent steps: the
 * values and their dimensions come first, since View() reads them, and class marks, evaluation and
 * written bounds are then computed on that copy. Row indexes are 0-based inside the snapshot,
 * while the evaluation's row numbers and RowList's text are 1-based.
 */
#include "ModelData.h"

#include <algorithm>
#include <cmath>


namespace torv {

TableView ModelData::View() const
{
    // The view points into values, so it holds only while this object lives and values is not
    // resized.
    return TableView{values.data(), static_cast<std::size_t>(columnCount), rowCount, columnCount};
}

ValueRange ModelData::AxisRange(const Factor& factor) const
{
    // Factor columns count from 1, ranges from 0.
    ValueRange range = ranges[factor.column - 1];
    // An open side of a factor is skipped, as it would stretch the axis without end: values 2 to 9
    // with bounds 0 and infinity give 0 to 9.
    for (double bound : {factor.lower, factor.upper})
        if (std::isfinite(bound)) {
            range.low = std::min(range.low, bound);
            range.high = std::max(range.high, bound);
        }
    return range;
}

ModelData MakeModelData(Model model, const TableView& table)
{
    ModelData data;
    data.model = std::move(model);
    data.rowCount = table.rowCount;
    data.columnCount = table.columnCount;
    data.values.reserve(static_cast<std::size_t>(table.rowCount) * table.columnCount);
    for (int row = 0; row < table.rowCount; ++row)
        data.values.insert(data.values.end(), table.Row(row), table.Row(row) + table.columnCount);

    data.ranges.assign(table.columnCount, ValueRange{});
    for (int column = 0; column < table.columnCount; ++column) {
        double low = 0.0;
        double high = 0.0;
        for (int row = 0; row < table.rowCount; ++row) {
            const double value = table.Row(row)[column];
            // The first row seeds both ends; starting from 0 would pull 0 into the range of an
            // all-negative column. A table without rows keeps 0 to 0.
            low = row == 0 ? value : std::min(low, value);
            high = row == 0 ? value : std::max(high, value);
        }
        data.ranges[column] = {low, high};
    }
    data.spacing.assign(table.columnCount, ColumnSpacing{});
    // One buffer serves all columns. It is refilled whole each time, because std::unique leaves
    // unspecified values past its end.
    std::vector<double> sorted(table.rowCount);
    for (int column = 0; column < table.columnCount; ++column) {
        for (int row = 0; row < table.rowCount; ++row)
            sorted[row] = table.Row(row)[column];
        std::sort(sorted.begin(), sorted.end());
        const auto distinct = std::unique(sorted.begin(), sorted.end());
        const auto count = distinct - sorted.begin();
        // Exactly half still counts as repeating: of 10 rows, 5 distinct values pass and 6 do not.
        // Values 1, 2 and 4 over 10 rows give a gap of 1. A constant column has no gap to measure.
        if (count >= 2 && 2 * count <= table.rowCount) {
            double gap = sorted[1] - sorted[0];
            for (auto v = sorted.begin() + 1; v != distinct; ++v)
                gap = std::min(gap, *v - *(v - 1));
            data.spacing[column] = {true, gap};
        }
    }

    const TableView view = data.View();
    data.inClass.resize(table.rowCount);
    for (int row = 0; row < table.rowCount; ++row)
        data.inClass[row] = InModelClass(data.model, view.Row(row));
    // Every row of the table, of either class, that each term admits: the
    // evaluation's rows turned round into each term's.
    data.training = Evaluate(data.model, view);
    // Term numbers need not match positions, so this maps one to the other, with -1 for unused
    // numbers: terms numbered 3 and 1 give -1, 1, -1, 0.
    std::vector<int> indexOfNumber;
    for (std::size_t t = 0; t < data.model.terms.size(); ++t) {
        const int number = data.model.terms[t].number;
        if (number >= static_cast<int>(indexOfNumber.size()))
            indexOfNumber.resize(number + 1, -1);
        indexOfNumber[number] = static_cast<int>(t);
    }
    data.coveredRows.assign(data.model.terms.size(), {});
    for (std::size_t t = 0; t < data.model.terms.size(); ++t)
        data.coveredRows[t].reserve(data.training.terms[t].targetRows + data.training.terms[t].nonTargetRows);
    // Rows are appended in the order of perRow, so each list is ascending only if perRow is.
    // ModelOverview::TipAt relies on that for its binary search.
    for (const RowEvaluation& row : data.training.perRow)
        for (int number : row.terms)
            data.coveredRows[indexOfNumber[number]].push_back(row.row - 1);
    data.written.reserve(data.model.terms.size());
    for (const Term& term : data.model.terms)
        data.written.push_back(DifferenceOfWritten(term, view));
    return data;
}

ModelData MakeModelData(Model model, const TableView& table, std::vector<int> rowClass, std::vector<std::string> classNames)
{
    ModelData data = MakeModelData(std::move(model), table);
    // The pictures index rowClass by row, so when it is not empty it needs an entry for every
    // table row.
    data.rowClass = std::move(rowClass);
    data.classNames = std::move(classNames);
    return data;
}

std::string RowList(const std::vector<int>& rows0)
{
    std::string text;
    for (int row : rows0) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(row + 1);
    }
    return text;
}

}  // namespace torv
