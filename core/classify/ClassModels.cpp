/*
 * Builds one model per distinct target value of the training rows, by an exact run for each value
 * or by a box search. BuildClassModels first fixes the classes and column spreads, then may edit
 * the rows, and only then counts them per class and copies them into a table of their own. From
 * there on, row i of that table stands for rows[i] of the whole one, which the shared ranks and
 * orders rely on. The classes stay in ascending order throughout, as ClassOf finds them by binary
 * search.
 */
#include "ClassModels.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "BoxSearch.h"
#include "NeighbourEdit.h"
#include "core/engine/ColumnOrders.h"
#include "core/engine/Workers.h"
#include "core/run/Runner.h"

namespace torv {

namespace {

// A working state is large; one per thread serves all its runs.
WorkState& ThreadWork()
{
    // The state lives as long as its thread, so the reference stays good across calls, but it must
    // not be handed to another thread.
    thread_local const auto work = std::make_unique<WorkState>();
    return *work;
}

// A column of 2, 5 and 11 gets 9; one of equal values keeps the 1 it starts with, so that dividing
// by a spread never divides by zero. Without rows every column keeps 1.
std::vector<double> ColumnSpread(const TableRows& table, const std::vector<int>& rows)
{
    const std::size_t columns = table.empty() ? 0 : table.front().size();
    std::vector<double> spread(columns, 1.0);
    if (rows.empty())
        return spread;
    // Row by row, each row's memory read once; every column still meets
    // its values in the order of the rows.
    std::vector<double> low = table[rows.front()];
    std::vector<double> high = low;
    for (int r : rows) {
        const std::vector<double>& row = table[r];
        for (std::size_t col = 0; col < columns; ++col) {
            low[col] = std::min(low[col], row[col]);
            high[col] = std::max(high[col], row[col]);
        }
    }
    for (std::size_t col = 0; col < columns; ++col)
        if (high[col] > low[col])
            spread[col] = high[col] - low[col];
    return spread;
}

// Every class's terms from the box search, in a model that holds what a
// run's model would of the training rows.
void BuildBoxModels(ClassModels& models, const TableRows& table, const std::vector<int>& rows,
                    const TableRows& trainingTable, const ClassBuild& build)
{
    const std::vector<int> columns = SearchedColumns(trainingTable, build);
    // Ranks taken from the whole table must be over these same columns, and rows must list the
    // training table's rows in its order.
    const RankedColumns ranked = build.tableRanks ? RanksOfRows(*build.tableRanks, table, columns, rows)
                                                  : RankColumns(trainingTable, columns);
    const ColumnValues values(trainingTable);
    // The classes are independent: idle workers of the pool take some.
    ParallelFor(static_cast<int>(models.classes.size()), [&](int index) {
        ClassModels::Class& c = models.classes[index];
        std::vector<char> inClass;
        for (const std::vector<double>& row : trainingTable)
            inClass.push_back(row[build.targetColumn] == c.value);
        Model& model = c.model;
        model.rowCount = static_cast<int>(trainingTable.size());
        model.columnCount = static_cast<int>(trainingTable.front().size());
        model.targetColumns = {build.targetColumn + 1};
        model.valueText = c.valueText;
        model.value = c.value;
        for (int col : build.maskColumns)
            model.maskColumns.push_back(col + 1);
        model.tolerance = build.tolerance;
        // Both counts come from the rows left after the edit, so the classes must have been
        // counted before this is called.
        model.targetRows = c.trainingRows;
        model.nonTargetRows = model.rowCount - c.trainingRows;
        BoxSearchOptions options;
        options.pruneShare = build.boxPruneShare;
        for (int round = 0; round < std::max(1, build.boxRounds); ++round) {
            // Each round has its own seed, the same for every class: a boxSeed of 1 and three
            // rounds use 1, 2 and 3.
            options.seed = build.boxSeed + round;
            for (Term& term : SearchBoxes(trainingTable, inClass, columns, ranked, values, options))
                model.terms.push_back(std::move(term));
        }
        // Each round's terms come in descending rank, but the rounds follow one another: ranks 9,
        // 4 and then 7, 4 become 9, 7, 4, 4. Equal ranks keep the order of their rounds, and the
        // numbers are then given anew from 1.
        std::stable_sort(model.terms.begin(), model.terms.end(),
                         [](const Term& a, const Term& b) { return a.rank > b.rank; });
        for (std::size_t t = 0; t < model.terms.size(); ++t)
            model.terms[t].number = static_cast<int>(t) + 1;
    });
}

}  // namespace

std::string ValueText(double value)
{
    char text[64];
    // Without a format or precision, to_chars writes the shortest text that reads back exactly. It
    // adds no terminating zero, so the string is made from the two ends.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::vector<double> ClassValues(const TableRows& table, const std::vector<int>& rows, int targetColumn)
{
    std::vector<double> values;
    for (int r : rows)
        values.push_back(table[r][targetColumn]);
    // Sorting brings equal values together, as unique removes only neighbours: 2, 1, 2 becomes 1,
    // 2.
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

// The rows are copied in the given order, as BuildClassModels copies them when it does not edit,
// so the orders fit a later build only on the same rows in the same sequence.
std::shared_ptr<const ColumnOrders> OrderTrainingRows(const TableRows& table, const std::vector<int>& rows,
                                                      const ClassBuild& build)
{
    TableRows trainingTable;
    trainingTable.reserve(rows.size());
    for (int r : rows)
        trainingTable.push_back(table[r]);
    return std::make_shared<const ColumnOrders>(OrderColumns(trainingTable, SearchedColumns(trainingTable, build)));
}

ClassModels BuildClassModels(const TableRows& table, const std::vector<int>& trainingRows, const ClassBuild& build,
                             const NeighbourLists* neighbours)
{
    ClassModels models;
    // The spreads and the class list come from all training rows, before the edit, so editing
    // changes neither the scale of distances nor the index of a class.
    models.columnSpread = ColumnSpread(table, trainingRows);
    for (double value : ClassValues(table, trainingRows, build.targetColumn))
        models.classes.push_back({value, ValueText(value), 0, {}});

    std::vector<int> rows = trainingRows;
    if (build.editNeighbours > 0) {
        // Runs parallel to rows: classes[i] is the class index of rows[i].
        std::vector<int> classes;
        for (int r : rows)
            classes.push_back(ClassOf(models, table[r][build.targetColumn]));
        std::vector<int> kept =
            neighbours ? neighbours->RowsKept(rows, classes, build.editNeighbours)
                       : RowsKeptByNeighbours(table, rows, classes, SearchedColumns(table, build), build.editNeighbours);
        // An edit must not take a whole class away: a class without rows
        // would get no terms, and its rows could never be predicted.
        std::vector<char> classKept(models.classes.size(), 0);
        for (int r : kept)
            classKept[ClassOf(models, table[r][build.targetColumn])] = 1;
        if (std::find(classKept.begin(), classKept.end(), 0) != classKept.end()) {
            const std::vector<int> edited = std::move(kept);
            kept.clear();
            // Walks rows and the edited list together, which works because the edited rows stand
            // in the order of rows. With rows 3, 5, 8, 9 and 3, 9 left by the edit, row 5 returns
            // if its class lost every row, while row 8 stays out if its class still has row 3: the
            // result is 3, 5, 9.
            for (std::size_t i = 0, e = 0; i < rows.size(); ++i) {
                const bool inEdited = e < edited.size() && edited[e] == rows[i];
                e += inEdited;
                if (inEdited || !classKept[classes[i]])
                    kept.push_back(rows[i]);
            }
        }
        models.editedRows = static_cast<int>(rows.size() - kept.size());
        rows = std::move(kept);
    }

    TableRows trainingTable;
    trainingTable.reserve(rows.size());
    for (int r : rows) {
        trainingTable.push_back(table[r]);
        const int c = ClassOf(models, table[r][build.targetColumn]);
        ++models.classes[c].trainingRows;
    }
    // Only a larger count takes over, so counts of 4, 7, 7 make class 1 the majority.
    for (std::size_t c = 0; c < models.classes.size(); ++c)
        if (models.classes[c].trainingRows > models.classes[models.majority].trainingRows)
            models.majority = static_cast<int>(c);
    // The code below reads the first training row and needs one to exist.
    if (trainingTable.empty())
        return models;

    if (build.boxes) {
        BuildBoxModels(models, table, rows, trainingTable, build);
        return models;
    }

    RunRequest request;
    request.targetColumns = {build.targetColumn};
    request.maskColumns = build.maskColumns;
    request.tolerance = build.tolerance;
    request.engine = build.engine;
    request.maxRows = build.maxRows;
    request.writeFiles = false;
    // Every class's run searches the same rows: sorted once for all.
    if (build.engine == EngineKind::Fast && models.classes.size() > 1)
        request.columnOrders =
            build.trainingOrders && build.editNeighbours == 0
                ? build.trainingOrders
                : std::make_shared<const ColumnOrders>(OrderColumns(trainingTable, SearchedColumns(trainingTable, build)));
    for (ClassModels::Class& c : models.classes) {
        request.value = c.value;
        request.valueText = c.valueText;
        RunOutcome outcome = RunRows(ThreadWork(), trainingTable, request, build.stop);
        // A run that ends without a model leaves the class in the list with its default model, so
        // the indexes of the other classes and the majority still hold.
        if (outcome.model)
            c.model = std::move(*outcome.model);
    }
    return models;
}

}  // namespace torv
