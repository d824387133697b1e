#include "Tuning.h"

#include <algorithm>
#include <stdexcept>

namespace torv {

namespace {

// The class index of every given row, over the classes of those rows.
std::vector<int> ClassIndexes(const TableRows& table, const std::vector<int>& rows, int targetColumn,
                              const std::vector<double>& values)
{
    std::vector<int> classes;
    for (int r : rows)
        classes.push_back(static_cast<int>(std::lower_bound(values.begin(), values.end(), table[r][targetColumn]) -
                                           values.begin()));
    return classes;
}

// The rows of the given folds (or of all other folds), in the order given.
std::vector<int> RowsOfFold(const std::vector<int>& rows, const std::vector<int>& folds, int fold, bool inFold)
{
    std::vector<int> picked;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if ((folds[i] == fold) == inFold)
            picked.push_back(rows[i]);
    return picked;
}

}  // namespace

TuneResult TuneMeans(const TableRows& table, const std::vector<int>& trainingRows, const ClassBuild& build,
                     const TuneGrid& grid, std::uint64_t seed)
{
    const std::vector<double> values = ClassValues(table, trainingRows, build.targetColumn);
    std::vector<int> rows = trainingRows;
    if (grid.sampleRows > 0 && static_cast<int>(rows.size()) > grid.sampleRows) {
        // One fold of as many as make it this small: a stratified sample.
        const int parts = (static_cast<int>(rows.size()) + grid.sampleRows - 1) / grid.sampleRows;
        const auto folds = StratifiedClassFolds(ClassIndexes(table, rows, build.targetColumn, values), parts, seed);
        rows = RowsOfFold(rows, folds, 0, true);
    }

    TuneResult result;
    const int innerFolds = std::min<int>(grid.folds, static_cast<int>(rows.size()));
    if (innerFolds < 2)
        return result;
    const std::vector<int> classes = ClassIndexes(table, rows, build.targetColumn, values);
    std::vector<std::vector<int>> splits;
    for (int repeat = 0; repeat < std::max(1, grid.repeats); ++repeat)
        splits.push_back(StratifiedClassFolds(classes, innerFolds, seed + 1 + repeat));

    bool first = true;
    for (double tolerance : grid.tolerances) {
        for (int edit : grid.editNeighbours) {
            ClassBuild trial = build;
            trial.tolerance = tolerance;
            trial.editNeighbours = edit;
            std::vector<int> correct(grid.rules.size(), 0);
            int predicted = 0;
            for (const std::vector<int>& folds : splits) {
                for (int f = 0; f < innerFolds; ++f) {
                    const std::vector<int> test = RowsOfFold(rows, folds, f, true);
                    const ClassModels models = BuildClassModels(table, RowsOfFold(rows, folds, f, false), trial);
                    predicted += static_cast<int>(test.size());
                    for (std::size_t r = 0; r < grid.rules.size(); ++r)
                        correct[r] +=
                            EvaluateClasses(models, table, test, build.targetColumn, grid.rules[r], values).Correct();
                }
            }
            for (std::size_t r = 0; r < grid.rules.size(); ++r) {
                if (first || correct[r] > result.correct) {
                    result = {{tolerance, edit, grid.rules[r]}, correct[r], predicted};
                    first = false;
                }
            }
        }
    }
    return result;
}

ClassCrossValidation CrossValidateClasses(const TableRows& table, const ClassBuild& build, const ClassMeans& means,
                                          bool tune, int folds, std::uint64_t seed, const TuneGrid& grid)
{
    std::vector<int> all(table.size());
    for (std::size_t r = 0; r < table.size(); ++r)
        all[r] = static_cast<int>(r);
    if (folds < 2 || folds > static_cast<int>(all.size()))
        throw std::invalid_argument("the folds must be from 2 to the number of rows");
    const std::vector<double> values = ClassValues(table, all, build.targetColumn);
    const auto foldOf = StratifiedClassFolds(ClassIndexes(table, all, build.targetColumn, values), folds, seed);

    ClassCrossValidation cv;
    cv.folds = folds;
    cv.seed = seed;
    cv.confusion = ClassConfusion(values);
    for (int f = 0; f < folds; ++f) {
        const std::vector<int> training = RowsOfFold(all, foldOf, f, false);
        const std::vector<int> test = RowsOfFold(all, foldOf, f, true);
        const ClassMeans chosen = tune ? TuneMeans(table, training, build, grid, seed + 1 + f).chosen : means;
        ClassBuild withMeans = build;
        withMeans.tolerance = chosen.tolerance;
        withMeans.editNeighbours = chosen.editNeighbours;
        const ClassModels models = BuildClassModels(table, training, withMeans);
        cv.perFold.push_back(EvaluateClasses(models, table, test, build.targetColumn, chosen.rule, values));
        cv.confusion += cv.perFold.back();
        cv.chosen.push_back(chosen);
    }
    return cv;
}

}  // namespace torv
