#include "ClassModels.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "NeighbourEdit.h"
#include "Runner.h"

namespace torv {

namespace {

// A working state is large; one per thread serves all its runs.
WorkState& ThreadWork()
{
    thread_local const auto work = std::make_unique<WorkState>();
    return *work;
}

std::vector<double> ColumnSpread(const TableRows& table, const std::vector<int>& rows)
{
    const std::size_t columns = table.empty() ? 0 : table.front().size();
    std::vector<double> spread(columns, 1.0);
    for (std::size_t col = 0; col < columns && !rows.empty(); ++col) {
        double low = table[rows.front()][col];
        double high = low;
        for (int r : rows) {
            low = std::min(low, table[r][col]);
            high = std::max(high, table[r][col]);
        }
        if (high > low)
            spread[col] = high - low;
    }
    return spread;
}

}  // namespace

std::string ValueText(double value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::vector<double> ClassValues(const TableRows& table, const std::vector<int>& rows, int targetColumn)
{
    std::vector<double> values;
    for (int r : rows)
        values.push_back(table[r][targetColumn]);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

int ClassOf(const ClassModels& models, double value)
{
    const auto& classes = models.classes;
    const auto found = std::lower_bound(classes.begin(), classes.end(), value,
                                        [](const ClassModels::Class& c, double v) { return c.value < v; });
    return found != classes.end() && found->value == value ? static_cast<int>(found - classes.begin()) : -1;
}

std::vector<int> SearchedColumns(const TableRows& table, const ClassBuild& build)
{
    std::vector<int> columns;
    const int columnCount = table.empty() ? 0 : static_cast<int>(table.front().size());
    for (int col = 0; col < columnCount; ++col)
        if (col != build.targetColumn &&
            std::find(build.maskColumns.begin(), build.maskColumns.end(), col) == build.maskColumns.end())
            columns.push_back(col);
    return columns;
}

ClassModels BuildClassModels(const TableRows& table, const std::vector<int>& trainingRows, const ClassBuild& build,
                             const NeighbourLists* neighbours)
{
    ClassModels models;
    models.columnSpread = ColumnSpread(table, trainingRows);
    for (double value : ClassValues(table, trainingRows, build.targetColumn))
        models.classes.push_back({value, ValueText(value), 0, {}});

    std::vector<int> rows = trainingRows;
    if (build.editNeighbours > 0) {
        std::vector<int> classes;
        for (int r : rows)
            classes.push_back(ClassOf(models, table[r][build.targetColumn]));
        std::vector<int> kept =
            neighbours ? neighbours->RowsKept(rows, classes, build.editNeighbours)
                       : RowsKeptByNeighbours(table, rows, classes, SearchedColumns(table, build), build.editNeighbours);
        // An edit that leaves nothing would leave no model either.
        if (!kept.empty()) {
            models.editedRows = static_cast<int>(rows.size() - kept.size());
            rows = std::move(kept);
        }
    }

    TableRows trainingTable;
    trainingTable.reserve(rows.size());
    for (int r : rows) {
        trainingTable.push_back(table[r]);
        const int c = ClassOf(models, table[r][build.targetColumn]);
        ++models.classes[c].trainingRows;
    }
    for (std::size_t c = 0; c < models.classes.size(); ++c)
        if (models.classes[c].trainingRows > models.classes[models.majority].trainingRows)
            models.majority = static_cast<int>(c);
    if (trainingTable.empty())
        return models;

    RunRequest request;
    request.targetColumns = {build.targetColumn};
    request.maskColumns = build.maskColumns;
    request.tolerance = build.tolerance;
    request.engine = build.engine;
    request.writeFiles = false;
    for (ClassModels::Class& c : models.classes) {
        request.value = c.value;
        request.valueText = c.valueText;
        RunOutcome outcome = RunRows(ThreadWork(), trainingTable, request);
        if (outcome.model)
            c.model = std::move(*outcome.model);
    }
    return models;
}

}  // namespace torv
