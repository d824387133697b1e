#include "ModelData.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "CoveringTerms.h"
#include "Evaluation.h"

namespace torv {

TableView ModelData::View() const
{
    return TableView{values.data(), static_cast<std::size_t>(columnCount), rowCount, columnCount};
}

ValueRange ModelData::AxisRange(const Factor& factor) const
{
    ValueRange range = ranges[factor.column - 1];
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
            low = row == 0 ? value : std::min(low, value);
            high = row == 0 ? value : std::max(high, value);
        }
        data.ranges[column] = {low, high};
    }

    const TableView view = data.View();
    data.inClass.resize(table.rowCount);
    for (int row = 0; row < table.rowCount; ++row)
        data.inClass[row] = InModelClass(data.model, view.Row(row));
    // Every row of the table, of either class, that each term admits.
    std::vector<int> allRows(table.rowCount);
    std::iota(allRows.begin(), allRows.end(), 0);
    data.coveredRows = CoveredPositionsByTerm(data.model, view, allRows);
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
