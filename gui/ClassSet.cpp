/*
 * Builds one model per class of a table and prepares a single class for display. MakeClassSet
 * copies the table, settles the means, builds the models with them and then labels each row; the
 * caller adds the path and column names afterwards. ClassModelData works from that copied table
 * alone.
 */
#include "ClassSet.h"

#include <numeric>

#include "core/evaluate/Folds.h"

namespace torv {

std::vector<double> ClassSet::ClassValues() const
{
    std::vector<double> values;
    for (const ClassModels::Class& c : models.classes)
        values.push_back(c.value);
    return values;
}

TableRows RowsOf(const TableView& table)
{
    TableRows rows(table.rowCount);
    for (int r = 0; r < table.rowCount; ++r)
        rows[r].assign(table.Row(r), table.Row(r) + table.columnCount);
    return rows;
}

ClassSet MakeClassSet(const TableView& table, const ClassBuild& build, bool tune)
{
    ClassSet set;
    set.rows = RowsOf(table);
    set.build = build;
    set.tuned = tune;
    // Row indices 0, 1, 2 and so on, so that tuning and building both use the whole table.
    std::vector<int> all(set.rows.size());
    std::iota(all.begin(), all.end(), 0);
    if (tune)
        set.means = TuneMeans(set.rows, all, build, {}, kDefaultFoldSeed).chosen;
    else
        set.means = ClassMeans{build.tolerance, build.editNeighbours, {}, build.boxes, build.boxPruneShare};
    set.models = BuildModelsWithMeans(set.rows, all, build, set.means);
    for (const ClassModels::Class& c : set.models.classes)
        set.classNames.push_back(c.valueText);
    set.rowClass.reserve(set.rows.size());
    for (const std::vector<double>& row : set.rows)
        set.rowClass.push_back(ClassOf(set.models, row[build.targetColumn]));
    return set;
}

ModelData ClassModelData(const ClassSet& set, int classIndex)
{
    // A copy, so that setting the path and names and moving it away below leave the set's own
    // model intact.
    Model model = set.models.classes[classIndex].model;
    model.tablePath = set.tablePath;
    model.columnNames = set.columnNames;
    // An empty table has no first row to measure, so it counts as 0 columns.
    const int columns = set.rows.empty() ? 0 : static_cast<int>(set.rows.front().size());
    std::vector<double> values;
    values.reserve(set.rows.size() * columns);
    for (const std::vector<double>& row : set.rows)
        values.insert(values.end(), row.begin(), row.end());
    // The rows lie without gaps, so with 3 columns row 2 starts at value 6. The view only points
    // into values, which must outlive it.
    const TableView view{values.data(), static_cast<std::size_t>(columns), static_cast<int>(set.rows.size()), columns};
    return MakeModelData(std::move(model), view, set.rowClass, set.classNames);
}

}  // namespace torv
