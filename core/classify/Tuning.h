#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ClassEvaluation.h"

namespace torv {

// The means a model and its prediction use.
struct ClassMeans {
    double tolerance = 0.0;
    int editNeighbours = 0;
    PredictionRule rule;
    bool boxes = false;  // the terms from the box search
    double boxPruneShare = 1.0 / 3.0;
    // The models keep only the terms the rule's prediction of the
    // training rows needs (see CompactModels.h).
    bool compact = false;

    bool operator==(const ClassMeans&) const = default;
};

// How the models of a choice are built.
struct BuildMeans {
    double tolerance = 0.0;
    int editNeighbours = 0;
    bool boxes = false;
    double boxPruneShare = 1.0 / 3.0;
};

// The choices --tune tries, from the exact model with its plain vote on:
// builds times prediction rules. Of equally good ones the earlier wins, so
// a means is taken only where it pays.
struct TuneGrid {
    std::vector<BuildMeans> builds = {{0.0, 0, true, 1.0 / 3.0}, {0.0, 0, true, 0.0}, {0.0, 0}, {0.0, 3}, {0.0, 7}, {0.05, 0}};
    // Every vote weighs a term by how sure its training rows make it of its
    // class: over both sets of tables that paid, and it took fewer terms.
    std::vector<PredictionRule> rules = {
        {0, false, 0.0, true}, {0, true, 0.0, true},   {3, true, 0.0, true},
        {10, true, 0.0, true}, {0, false, 0.01, true}, {0, false, 0.03, true},
    };
    int folds = 5;
    // The inner cross-validation of a table of at most sampleRows rows runs
    // this many times over other folds, its counts added: one split of a
    // small table is a noisy judge, and a small table is cheap to split
    // again. A sampled table's runs once.
    int repeats = 3;
    // The inner cross-validation of a larger table runs on a stratified
    // sample of this many training rows: the choice needs the shape of the
    // data, not all of it, and the search grows faster than the rows. The
    // edit is then not tried: the neighbours of a row in a sample lie
    // farther than in the table, so what the edit does to the sample says
    // little of what it would do to the table.
    int sampleRows = 700;
    // Of the choices whose inner accuracy is at most this share of the
    // inner rows below the best, the one of the fewest voting terms: a
    // smaller model of about the same accuracy reads better and is less
    // likely to fit the rows it was built on. 0: always the most accurate.
    double sizeSlack = 0.0;
    // Every rule is tried on the models as built and on the models
    // compacted for it.
    bool compact = true;
    // Choices are weighed by the inner rows they predict right, per pass
    // over the rows, less this many for each voting term of an inner model:
    // a term that does not predict half a held-out row more right is not
    // worth its place. Two models of about the same accuracy then go to the
    // smaller, which reads better and less often fits only the rows it was
    // built on.
    double termCost = 0.5;
    // When above 0, a choice earlier in the grid wins over the best one
    // unless that one is ahead by more than this many standard deviations
    // of chance in the rows it gets right: of the rows where the two
    // disagree, each as likely to go either way. On rows that hold nothing
    // to learn every choice is as good as a coin, and the more exact,
    // smaller model should not lose to one that won a toss. The cost of
    // terms already sees to that: a toss won by a few rows does not pay for
    // a larger model. With it, the margin took the earlier, larger of a
    // model and its compaction, and cost accuracy and size alike, so it is
    // 0 by default.
    double chanceMargin = 0.0;
};

struct TuneResult {
    ClassMeans chosen;
    int correct = 0;  // inner rows predicted right with it
    int rows = 0;     // inner rows predicted
};

// The models of the given means: built with its build means on the given
// rows and, when it compacts, left with the terms its rule needs for them.
ClassModels BuildModelsWithMeans(const TableRows& table, const std::vector<int>& trainingRows, const ClassBuild& build,
                                 const ClassMeans& means, const NeighbourLists* neighbours = nullptr);

// Chooses the means by an inner stratified cross-validation on the given
// training rows only. build gives the target, mask and engine; its means
// are ignored.
// neighbours, when given, hold lists over a set that holds the training rows.
TuneResult TuneMeans(const TableRows& table, const std::vector<int>& trainingRows, const ClassBuild& build,
                     const TuneGrid& grid, std::uint64_t seed, const NeighbourLists* neighbours = nullptr);

// Outer stratified cross-validation over all rows of a table.
struct ClassCrossValidation {
    int folds = 0;
    std::uint64_t seed = 0;
    ClassConfusion confusion;             // pooled over the folds
    std::vector<ClassConfusion> perFold;
    std::vector<ClassMeans> chosen;       // per fold, the means --tune chose (or those given)
};

// With tune, each fold's means are chosen on that fold's training rows
// only; else the given means serve every fold. foldDone, when given, is
// called as each fold ends, on the thread that validated it.
ClassCrossValidation CrossValidateClasses(const TableRows& table, const ClassBuild& build, const ClassMeans& means,
                                          bool tune, int folds, std::uint64_t seed, const TuneGrid& grid = {},
                                          const std::function<void()>& foldDone = {});

}  // namespace torv
