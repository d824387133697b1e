#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/classify/Tuning.h"

namespace torv {

namespace {

// One measured column and the class: rows (x, class) for x in [from, to).
void AddRows(TableRows& table, int from, int to, double cls)
{
    for (int x = from; x < to; ++x)
        table.push_back({static_cast<double>(x), cls});
}

std::vector<int> AllRows(const TableRows& table)
{
    std::vector<int> rows(table.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = static_cast<int>(r);
    return rows;
}

ClassBuild Build()
{
    ClassBuild build;
    build.targetColumn = 1;
    return build;
}

TEST(Tune, NoChoiceLeavesAClassWithoutVotingTerms)
{
    // Every eighth row of one column is of class 1, each alone among rows
    // of class 0: no box of class 1 holds on its held-out rows, and exact
    // terms of one row fall below every min-rank. Whatever the tune may
    // choose, class 1 keeps a term that votes.
    TableRows table;
    for (int x = 0; x < 48; ++x)
        table.push_back({static_cast<double>(x), x % 8 == 4 ? 1.0 : 0.0});
    const TuneGrid grid;
    for (const BuildMeans& b : grid.builds)
        for (const PredictionRule& rule : grid.rules)
            for (const bool compact : {false, true}) {
                const ClassMeans means{b.tolerance, b.editNeighbours, rule, b.boxes, b.boxPruneShare, compact};
                const ClassModels models = BuildModelsWithMeans(table, AllRows(table), Build(), means);
                ASSERT_EQ(models.classes.size(), 2u);
                for (const ClassModels::Class& c : models.classes) {
                    const unsigned least = LeastVotingRank(c.model, rule);
                    const bool votes = std::any_of(c.model.terms.begin(), c.model.terms.end(),
                                                   [&](const Term& t) { return t.rank >= least && t.rank > 0; });
                    EXPECT_TRUE(votes) << "class " << c.valueText << ", boxes " << b.boxes << ", prune "
                                       << b.boxPruneShare << ", edit " << b.editNeighbours << ", tolerance "
                                       << b.tolerance << ", min-rank " << rule.minRank << ", compact " << compact;
                }
            }
}

TEST(Tune, TakesTheNearestTermWhereRowsBeyondTheTermsBelongToTheMinority)
{
    // The smallest x of the minority class, held out, lies below every term
    // of its class: the majority gets it wrong, the nearest term right.
    TableRows table;
    AddRows(table, 0, 30, 1);
    AddRows(table, 40, 100, 0);
    TuneGrid plainAndNearest;
    plainAndNearest.builds = {{}};
    plainAndNearest.rules = {{}, {0, true, 0.0}};
    const TuneResult result = TuneMeans(table, AllRows(table), Build(), plainAndNearest, 1);
    EXPECT_EQ(result.chosen, (ClassMeans{0.0, 0, {0, true, 0.0}}));
    // Three inner cross-validations of the 90 rows.
    EXPECT_EQ(result.rows, 3 * 90);
}

TEST(Tune, OfEquallyGoodMeansKeepsTheMoreExact)
{
    // Class 0 on both sides of class 1: the only rows no term covers are
    // ends of class 0, which the majority and the nearest term both get right.
    TableRows table;
    AddRows(table, 0, 30, 0);
    AddRows(table, 40, 60, 1);
    AddRows(table, 70, 100, 0);
    TuneGrid plainAndNearest;
    plainAndNearest.builds = {{}};
    plainAndNearest.rules = {{}, {0, true, 0.0}};
    EXPECT_EQ(TuneMeans(table, AllRows(table), Build(), plainAndNearest, 1).chosen, ClassMeans{});
}

TEST(Tune, AnEarlierMeansLosesOnlyToAWinBeyondChance)
{
    // As above, the nearest term is right on the held-out smallest x of the
    // minority in each of the three inner cross-validations, and the two
    // rules disagree on no other row: 3 rows more on 3 that disagree, a win
    // by sqrt(3) = 1.7 standard deviations of chance. A margin of 1 takes
    // the nearest term, one of 2 keeps the earlier rule.
    TableRows table;
    AddRows(table, 0, 30, 1);
    AddRows(table, 40, 100, 0);
    TuneGrid grid;
    grid.builds = {{}};
    grid.rules = {{}, {0, true, 0.0}};
    grid.chanceMargin = 1.0;
    const TuneResult nearest = TuneMeans(table, AllRows(table), Build(), grid, 1);
    grid.chanceMargin = 2.0;
    const TuneResult majority = TuneMeans(table, AllRows(table), Build(), grid, 1);
    EXPECT_EQ(nearest.chosen, (ClassMeans{0.0, 0, {0, true, 0.0}}));
    EXPECT_EQ(majority.chosen, ClassMeans{});
    EXPECT_EQ(nearest.correct - majority.correct, 3);
}

TEST(Tune, OfEquallyAccurateModelsTakesTheSmallerOnceTermsCost)
{
    // The majority class on both sides of the other, in a long run and a
    // short one, a term for each. Compacted for the vote with the majority,
    // the short run loses its term: its rows go to the majority all the same.
    TableRows table;
    AddRows(table, 0, 30, 0);
    AddRows(table, 40, 60, 1);
    AddRows(table, 80, 90, 0);
    TuneGrid majority;
    majority.builds = {{}};
    majority.rules = {{}};
    ClassMeans compacted;
    compacted.compact = true;
    EXPECT_EQ(TuneMeans(table, AllRows(table), Build(), majority, 1).chosen, compacted);
    majority.termCost = 0.0;
    EXPECT_EQ(TuneMeans(table, AllRows(table), Build(), majority, 1).chosen, ClassMeans{});
}

TEST(Tune, ChoosesOnTheGivenRowsAndTheirSample)
{
    TableRows table;
    AddRows(table, 0, 30, 1);
    AddRows(table, 40, 100, 0);
    TuneGrid grid;
    grid.sampleRows = 45;
    grid.repeats = 2;
    // The first 60 rows only, sampled down to 30 by halves of each class,
    // and cross-validated once.
    std::vector<int> rows(60);
    for (int r = 0; r < 60; ++r)
        rows[r] = r;
    const TuneResult result = TuneMeans(table, rows, Build(), grid, 1);
    EXPECT_EQ(result.rows, 30);
    EXPECT_EQ(result.chosen.editNeighbours, 0);
}

TEST(CrossValidateClasses, TunesEachFoldOnItsTrainingRows)
{
    TableRows table;
    AddRows(table, 0, 30, 1);
    AddRows(table, 40, 100, 0);
    const ClassCrossValidation exact = CrossValidateClasses(table, Build(), {}, false, 5, 1);
    const ClassCrossValidation tuned = CrossValidateClasses(table, Build(), {}, true, 5, 1);
    ASSERT_EQ(tuned.chosen.size(), 5u);
    ASSERT_EQ(exact.chosen, std::vector<ClassMeans>(5));
    EXPECT_EQ(tuned.confusion.Rows(), 90);
    // The fold that holds x = 0 loses it without the nearest term.
    EXPECT_GT(tuned.confusion.Correct(), exact.confusion.Correct());
    EXPECT_THROW(CrossValidateClasses(table, Build(), {}, false, 1, 1), std::invalid_argument);
}

}  // namespace

}  // namespace torv
