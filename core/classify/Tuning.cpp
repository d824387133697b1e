#include "Tuning.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "BoxSearch.h"
#include "CompactModels.h"
#include "NeighbourEdit.h"
#include "core/engine/ColumnOrders.h"
#include "core/engine/Workers.h"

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

int MaxEdit(const TuneGrid& grid)
{
    int k = 0;
    for (const BuildMeans& b : grid.builds)
        k = std::max(k, b.editNeighbours);
    return k;
}

// The lists an edit of up to k neighbours needs, deep enough that a fold's
// training rows nearly always find theirs in them.
std::unique_ptr<NeighbourLists> ListsFor(const TableRows& table, const std::vector<int>& rows, const ClassBuild& build,
                                         int k)
{
    if (k <= 0)
        return nullptr;
    return std::make_unique<NeighbourLists>(table, rows, SearchedColumns(table, build), 4 * k + 8);
}

long long VotingTerms(const ClassModels& models, const PredictionRule& rule)
{
    long long count = 0;
    for (const ClassModels::Class& c : models.classes) {
        const unsigned least = LeastVotingRank(c.model, rule);
        for (const Term& term : c.model.terms)
            count += term.rank >= least;
    }
    return count;
}

}  // namespace

ClassModels BuildModelsWithMeans(const TableRows& table, const std::vector<int>& trainingRows, const ClassBuild& build,
                                 const ClassMeans& means, const NeighbourLists* neighbours)
{
    ClassBuild withMeans = build;
    withMeans.tolerance = means.tolerance;
    withMeans.editNeighbours = means.editNeighbours;
    withMeans.boxes = means.boxes;
    withMeans.boxPruneShare = means.boxPruneShare;
    ClassModels models = BuildClassModels(table, trainingRows, withMeans, neighbours);
    if (means.compact)
        CompactClassModels(models, table, trainingRows, build.targetColumn, means.rule);
    return models;
}

TuneResult TuneMeans(const TableRows& table, const std::vector<int>& trainingRows, const ClassBuild& build,
                     const TuneGrid& grid, std::uint64_t seed, const NeighbourLists* neighbours)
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
    const bool sampled = rows.size() < trainingRows.size();
    const std::unique_ptr<NeighbourLists> ownLists = neighbours || sampled ? nullptr : ListsFor(table, rows, build, MaxEdit(grid));
    if (ownLists)
        neighbours = ownLists.get();
    std::vector<std::vector<int>> splits;
    for (int repeat = 0; repeat < (sampled ? 1 : std::max(1, grid.repeats)); ++repeat)
        splits.push_back(StratifiedClassFolds(classes, innerFolds, seed + 1 + repeat));

    // Every choice with its inner figures, to pick from once all are known.
    struct Tried {
        ClassMeans means;
        int correct = 0;
        long long terms = 0;     // voting terms over the inner models
        std::vector<char> right;  // per inner row predicted, in turn
    };
    std::vector<const BuildMeans*> builds;
    for (const BuildMeans& means : grid.builds)
        if (!sampled || means.editNeighbours == 0)
            builds.push_back(&means);
    // Where the test rows of each inner fold start among the rows predicted.
    std::vector<std::vector<int>> tests;
    std::vector<std::vector<int>> trainings;
    std::vector<int> offsets;
    int predicted = 0;
    for (const std::vector<int>& folds : splits)
        for (int f = 0; f < innerFolds; ++f) {
            tests.push_back(RowsOfFold(rows, folds, f, true));
            trainings.push_back(RowsOfFold(rows, folds, f, false));
            offsets.push_back(predicted);
            predicted += static_cast<int>(tests.back().size());
        }
    // Per rule as built, then per rule compacted for it.
    const std::size_t ruleCount = grid.rules.size();
    const std::size_t choices = (grid.compact ? 2 : 1) * ruleCount;
    const std::size_t parts = tests.size();
    // Each build of each inner fold is independent of the others: idle
    // workers of the pool take some, each writing its own rows' figures.
    std::vector<std::vector<std::vector<char>>> right(
        builds.size(), std::vector<std::vector<char>>(choices, std::vector<char>(predicted, 0)));
    std::vector<long long> terms(builds.size() * parts * choices, 0);
    // The exact builds without the edit of one inner fold differ only in
    // tolerance: the first to start sorts the fold's rows for all of them,
    // and the last to take the sort lets it go. The jobs go fold by fold,
    // so that one fold's sort at a time is held.
    const auto sharesOrders = [&](std::size_t b) {
        return build.engine == EngineKind::Fast && !builds[b]->boxes && builds[b]->editNeighbours == 0;
    };
    int sharing = 0;
    for (std::size_t b = 0; b < builds.size(); ++b)
        sharing += sharesOrders(b);
    std::vector<std::shared_ptr<const ColumnOrders>> orders(parts);
    const std::unique_ptr<std::once_flag[]> ordered = std::make_unique<std::once_flag[]>(parts);
    const std::unique_ptr<std::atomic<int>[]> ordersLeft = std::make_unique<std::atomic<int>[]>(parts);
    for (std::size_t part = 0; part < parts; ++part)
        ordersLeft[part] = sharing;
    ParallelFor(static_cast<int>(builds.size() * parts), [&](int task) {
        const std::size_t b = task % builds.size();
        const std::size_t part = task / builds.size();
        const std::size_t job = b * parts + part;
        ClassBuild trial = build;
        trial.tolerance = builds[b]->tolerance;
        trial.editNeighbours = builds[b]->editNeighbours;
        trial.boxes = builds[b]->boxes;
        trial.boxPruneShare = builds[b]->boxPruneShare;
        const std::vector<int>& training = trainings[part];
        if (sharing > 1 && sharesOrders(b)) {
            std::call_once(ordered[part], [&] { orders[part] = OrderTrainingRows(table, training, trial); });
            trial.trainingOrders = orders[part];
            if (--ordersLeft[part] == 0)
                orders[part].reset();
        }
        const ClassModels models = BuildClassModels(table, training, trial, neighbours);
        // The rows' distances from the terms, shared by every rule's
        // compaction and, through the terms each keeps, its test.
        std::vector<std::vector<double>> trainingDistances;
        if (grid.compact)
            for (int row : training)
                trainingDistances.push_back(TermDistances(models, table[row]));
        std::vector<std::vector<char>> kept;
        for (std::size_t r = ruleCount; r < choices; ++r) {
            kept.push_back(CompactTerms(models, table, training, build.targetColumn, grid.rules[r - ruleCount],
                                        trainingDistances));
            terms[job * choices + r] = std::count(kept.back().begin(), kept.back().end(), 1);
        }
        std::vector<std::vector<double>> termVotes;
        for (std::size_t r = 0; r < ruleCount; ++r) {
            terms[job * choices + r] = VotingTerms(models, grid.rules[r]);
            termVotes.push_back(TermVotes(models, grid.rules[r]));
        }
        int at = offsets[part];
        for (int row : tests[part]) {
            const double actual = table[row][build.targetColumn];
            const auto record = [&](std::size_t r, const std::vector<double>& distances) {
                right[b][r][at] = !models.classes.empty() &&
                                  models.classes[PredictClassFrom(models, distances, termVotes[r % ruleCount],
                                                                 grid.rules[r % ruleCount])]
                                          .value ==
                                      actual;
            };
            const std::vector<double> distances = TermDistances(models, table[row]);
            for (std::size_t r = 0; r < ruleCount; ++r)
                record(r, distances);
            // A term left out lies infinitely far: the models then predict
            // as their compaction.
            std::vector<double> keptDistances;
            for (std::size_t r = ruleCount; r < choices; ++r) {
                const std::vector<char>& keep = kept[r - ruleCount];
                keptDistances = distances;
                for (std::size_t t = 0; t < keptDistances.size(); ++t)
                    if (!keep[t])
                        keptDistances[t] = std::numeric_limits<double>::infinity();
                record(r, keptDistances);
            }
            ++at;
        }
    });
    std::vector<Tried> tried;
    for (std::size_t b = 0; b < builds.size(); ++b) {
        const BuildMeans& means = *builds[b];
        for (std::size_t r = 0; r < choices; ++r) {
            Tried t{{means.tolerance, means.editNeighbours, grid.rules[r % ruleCount], means.boxes, means.boxPruneShare,
                     r >= ruleCount},
                    0,
                    0,
                    std::move(right[b][r])};
            for (char hit : t.right)
                t.correct += hit;
            for (std::size_t part = 0; part < parts; ++part)
                t.terms += terms[(b * parts + part) * choices + r];
            tried.push_back(std::move(t));
        }
    }
    if (tried.empty())
        return result;
    // The best by rows right per pass less the cost of its terms, the
    // earlier of equals; then the earliest that it does not beat by more
    // than chance would on the rows right; then, of the choices within the
    // slack of the best, the one of the fewest voting terms.
    const double passes = static_cast<double>(splits.size());
    const double innerModels = passes * innerFolds;
    const auto score = [&](const Tried& t) { return t.correct / passes - grid.termCost * (t.terms / innerModels); };
    const Tried* best = &tried.front();
    for (const Tried& t : tried)
        if (score(t) > score(*best))
            best = &t;
    const Tried* chosen = best;
    for (const Tried& t : tried) {
        if (&t == best || grid.chanceMargin <= 0.0)
            break;
        int disagree = 0;
        for (std::size_t i = 0; i < t.right.size(); ++i)
            disagree += t.right[i] != best->right[i];
        if (score(*best) - score(t) <= grid.chanceMargin * std::sqrt(static_cast<double>(disagree)) / passes) {
            chosen = &t;
            break;
        }
    }
    const double least = best->correct - grid.sizeSlack * predicted;
    for (const Tried& t : tried)
        if (grid.sizeSlack > 0.0 && t.correct >= least && t.terms < chosen->terms)
            chosen = &t;
    return {chosen->means, chosen->correct, predicted};
}

ClassCrossValidation CrossValidateClasses(const TableRows& table, const ClassBuild& given, const ClassMeans& means,
                                          bool tune, int folds, std::uint64_t seed, const TuneGrid& grid,
                                          const std::function<void()>& foldDone)
{
    // Every box build of every fold ranks some of the table's rows: ranked
    // once here, each takes its rows' ranks from these.
    ClassBuild build = given;
    const bool anyBoxes = means.boxes || (tune && std::any_of(grid.builds.begin(), grid.builds.end(),
                                                             [](const BuildMeans& b) { return b.boxes; }));
    if (anyBoxes && !build.tableRanks && !table.empty()) {
        const std::vector<int> columns = SearchedColumns(table, build);
        const bool ordered = std::all_of(table.begin(), table.end(), [&](const std::vector<double>& row) {
            return std::none_of(columns.begin(), columns.end(), [&](int col) { return std::isnan(row[col]); });
        });
        if (ordered)
            build.tableRanks = std::make_shared<const RankedColumns>(RankColumns(table, columns));
    }
    std::vector<int> all(table.size());
    for (std::size_t r = 0; r < table.size(); ++r)
        all[r] = static_cast<int>(r);
    if (folds < 2 || folds > static_cast<int>(all.size()))
        throw std::invalid_argument("the folds must be from 2 to the number of rows");
    const std::vector<double> values = ClassValues(table, all, build.targetColumn);
    const auto foldOf = StratifiedClassFolds(ClassIndexes(table, all, build.targetColumn, values), folds, seed);

    // Made once for all folds, when the first of them edits.
    std::unique_ptr<NeighbourLists> lists;
    std::once_flag listsMade;
    const int deepestEdit = std::max(tune ? MaxEdit(grid) : 0, means.editNeighbours);

    ClassCrossValidation cv;
    cv.folds = folds;
    cv.seed = seed;
    cv.confusion = ClassConfusion(values);
    cv.perFold.resize(folds);
    cv.chosen.resize(folds);
    // The folds are independent: the workers take them in turn.
    std::atomic<int> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto validate = [&] {
        for (int f = next++; f < folds && !(build.stop != nullptr && build.stop->Requested()); f = next++) {
            try {
                const std::vector<int> training = RowsOfFold(all, foldOf, f, false);
                const std::vector<int> test = RowsOfFold(all, foldOf, f, true);
                const ClassMeans chosen = tune ? TuneMeans(table, training, build, grid, seed + 1 + f).chosen : means;
                const NeighbourLists* neighbours = nullptr;
                if (chosen.editNeighbours > 0) {
                    std::call_once(listsMade, [&] { lists = ListsFor(table, all, build, deepestEdit); });
                    neighbours = lists.get();
                }
                const ClassModels models = BuildModelsWithMeans(table, training, build, chosen, neighbours);
                cv.perFold[f] = EvaluateClasses(models, table, test, build.targetColumn, chosen.rule, values);
                cv.chosen[f] = chosen;
                if (foldDone)
                    foldDone();
            } catch (...) {
                const std::lock_guard lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    {
        LentWork helpers(std::min<int>(folds, static_cast<int>(WorkerCount())) - 1, validate);
        validate();
        helpers.Join();
    }
    if (failure)
        std::rethrow_exception(failure);
    // Stopped, the folds not taken have no figures to pool.
    if (build.stop != nullptr && build.stop->Requested())
        return cv;
    for (const ClassConfusion& fold : cv.perFold)
        cv.confusion += fold;
    return cv;
}

}  // namespace torv
