#include "ModelData.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Evaluation.h"

namespace torv {

namespace {

// Factor::Admits in bit operations: on table values the comparisons go
// either way about as often, and a branch on them is mispredicted half the time.
inline std::size_t AdmitsWithoutBranch(const Factor& factor, double value)
{
    const bool aboveLower = (value > factor.lower) | (factor.lowerInclusive & (value == factor.lower));
    const bool belowUpper = (value < factor.upper) | (factor.upperInclusive & (value == factor.upper));
    return static_cast<std::size_t>(aboveLower & belowUpper);
}

}  // namespace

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
    // Each term's rows: all rows, then each factor keeps those it admits,
    // reading its column from a copy that holds the column's values together.
    std::vector<std::vector<double>> columns(table.columnCount, std::vector<double>(table.rowCount));
    for (int row = 0; row < table.rowCount; ++row)
        for (int column = 0; column < table.columnCount; ++column)
            columns[column][row] = view.Row(row)[column];
    data.coveredRows.resize(data.model.terms.size());
    for (std::size_t term = 0; term < data.model.terms.size(); ++term) {
        const std::vector<Factor>& factors = data.model.terms[term].factors;
        std::vector<int>& covered = data.coveredRows[term];
        covered.resize(table.rowCount);
        std::iota(covered.begin(), covered.end(), 0);
        for (const Factor& factor : factors) {
            const std::vector<double>& values = columns[factor.column - 1];
            std::size_t kept = 0;
            for (const int row : covered) {
                covered[kept] = row;
                kept += AdmitsWithoutBranch(factor, values[row]);
            }
            covered.resize(kept);
        }
    }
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
