#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/classify/Prediction.h"

namespace torv {

namespace {

// A term of one factor lower < x1 < upper (exclusive ends) of the given rank.
Term Interval(double lower, double upper, unsigned rank)
{
    Term term;
    term.rank = rank;
    term.factors = {Factor{1, lower, false, upper, false}};
    return term;
}

// Three classes on one column x1 (spread 10), the target in column 2:
//   class 0 (40 training rows): (0, 4) rank 5
//   class 1 (30 training rows): (2, 6) rank 3, (3, 5) rank 3, (8, 9) rank 1
//   class 2 (30 training rows): (5.5, 7) rank 2
ClassModels Models()
{
    ClassModels models;
    models.columnSpread = {10.0, 1.0};
    models.classes = {{0.0, "0", 40, {}}, {1.0, "1", 30, {}}, {2.0, "2", 30, {}}};
    models.classes[0].model.terms = {Interval(0, 4, 5)};
    models.classes[1].model.terms = {Interval(2, 6, 3), Interval(3, 5, 3), Interval(8, 9, 1)};
    models.classes[2].model.terms = {Interval(5.5, 7, 2)};
    for (auto& c : models.classes)
        c.model.targetRows = c.trainingRows;
    models.majority = 0;
    return models;
}

struct PredictionCase {
    const char* name;
    double x;
    PredictionRule rule;
    double expected;
};

void PrintTo(const PredictionCase& c, std::ostream* os) { *os << c.name; }

class ClassPrediction : public testing::TestWithParam<PredictionCase> {};

TEST_P(ClassPrediction, ChoosesTheClassByTheRule)
{
    const PredictionCase& c = GetParam();
    const ClassModels models = Models();
    const int predicted = PredictClass(models, {c.x, 0.0}, c.rule);
    EXPECT_EQ(models.classes[predicted].value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassPrediction,
    testing::Values(
        // Two terms of rank 3 outweigh one of rank 5: a rank sum, not the best term.
        PredictionCase{"RankSumOfTheCoveringTerms", 3.5, {}, 1.0},
        PredictionCase{"OneCoveringTermOfItsClass", 1.0, {}, 0.0},
        // At 2.5 class 0 has 5, class 1 has 3.
        PredictionCase{"LargerSumWins", 2.5, {}, 0.0},
        // At 5.75 classes 1 (3) and 2 (2) cover: 1 wins.
        PredictionCase{"OverlapOfTwoOtherClasses", 5.75, {}, 1.0},
        PredictionCase{"UncoveredGoesToTheMajority", 7.5, {}, 0.0},
        PredictionCase{"UncoveredGoesToTheNearestTerm", 7.4, {0, true, 0.0}, 2.0},
        PredictionCase{"NearestAboveTheTop", 9.5, {0, true, 0.0}, 1.0},
        // Without the rank-1 term of class 1, the nearest term to 9.5 is class 2's.
        PredictionCase{"MinRankLeavesSmallTermsOut", 9.5, {2, true, 0.0}, 2.0},
        PredictionCase{"MinRankUncoversARow", 8.5, {2, false, 0.0}, 0.0},
        // Softly, class 1's two terms just beside 6.1 count as much as class 2's cover.
        PredictionCase{"SoftCountsNearMisses", 6.1, {0, false, 0.5}, 1.0},
        PredictionCase{"SoftWithANarrowReachKeepsTheCover", 6.1, {0, false, 0.001}, 2.0},
        // At 3.5 by confidence class 0's one term of 5 rows (5 × 0.566 = 2.83)
        // outweighs class 1's two of 3 (2 × 3 × 0.438 = 2.63).
        PredictionCase{"ConfidenceWeighsSmallTermsLess", 3.5, {0, false, 0.0, true}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClassPrediction, EqualSumsGoToTheClassWithMoreTrainingRows)
{
    ClassModels models;
    models.columnSpread = {1.0};
    models.classes = {{0.0, "0", 10, {}}, {1.0, "1", 20, {}}};
    models.classes[0].model.terms = {Interval(0, 2, 4)};
    models.classes[1].model.terms = {Interval(1, 3, 4)};
    EXPECT_EQ(PredictClass(models, {1.5}, {}), 1);
}

TEST(ClassPrediction, AMinRankAboveAllOfAClassLeavesItsLargestTermsVoting)
{
    // Every term of class 1 is below the min-rank: its largest still votes.
    ClassModels models;
    models.columnSpread = {1.0};
    models.classes = {{0.0, "0", 50, {}}, {1.0, "1", 8, {}}};
    models.classes[0].model.terms = {Interval(0, 2, 40)};
    models.classes[1].model.terms = {Interval(5, 6, 4), Interval(7, 8, 2), Interval(8.5, 9, 4)};
    EXPECT_EQ(LeastVotingRank(models.classes[0].model, {10, false, 0.0}), 10u);
    EXPECT_EQ(LeastVotingRank(models.classes[1].model, {10, false, 0.0}), 4u);
    const PredictionRule rule{10, true, 0.0};
    EXPECT_EQ(PredictClass(models, {5.5}, rule), 1);
    EXPECT_EQ(PredictClass(models, {8.7}, rule), 1);
    // The smaller term does not vote; the row nearest to it is nearer class 1's of rank 4 at 8.5.
    EXPECT_EQ(PredictClass(models, {7.5}, rule), 1);
    EXPECT_EQ(PredictClass(models, {2.5}, rule), 0);
}

TEST(ClassPrediction, TheLeastVotingRankLooksPastTermsListedOutOfOrder)
{
    // A model edited or read from a file need not list its largest term first.
    Model model;
    model.terms = {Interval(0, 1, 2), Interval(1, 2, 7), Interval(2, 3, 4)};
    const struct {
        int minRank;
        unsigned least;
    } cases[] = {{0, 0u}, {-3, 0u}, {2, 2u}, {3, 3u}, {5, 5u}, {7, 7u}, {8, 7u}, {100, 7u}};
    for (const auto& c : cases)
        EXPECT_EQ(LeastVotingRank(model, {c.minRank, false, 0.0}), c.least) << "min-rank " << c.minRank;
    EXPECT_EQ(LeastVotingRank(Model{}, {3, false, 0.0}), 0u);
}

TEST(ClassPrediction, AnUncoveredRowOfClassesOfEqualSizeGoesToTheNearestTerm)
{
    // Three classes of 20 training rows: without --nearest the majority
    // decides, but its tie goes by distance, not by the order of the values.
    ClassModels models;
    models.columnSpread = {10.0};
    models.classes = {{0.0, "0", 20, {}}, {1.0, "1", 20, {}}, {2.0, "2", 20, {}}};
    models.classes[0].model.terms = {Interval(0, 1, 20)};
    models.classes[1].model.terms = {Interval(4, 5, 20)};
    models.classes[2].model.terms = {Interval(8, 9, 20)};
    models.majority = 0;
    const double rows[] = {1.5, 3.5, 5.5, 9.5};
    const int expected[] = {0, 1, 1, 2};
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(PredictClass(models, {rows[i]}, {}), expected[i]) << rows[i];
    // A larger class still takes every uncovered row.
    models.classes[2].trainingRows = 21;
    models.majority = 2;
    EXPECT_EQ(PredictClass(models, {1.5}, {}), 2);
}

TEST(ClassPrediction, EquallyNearTermsOfEqualRankGoToTheLargerClassInEitherOrder)
{
    // The row at 5 lies 1 from a term of each class, both of rank 4: the
    // class of more training rows takes it, whichever comes first.
    for (const bool largerFirst : {true, false}) {
        ClassModels models;
        models.columnSpread = {10.0};
        models.classes = {{0.0, "0", largerFirst ? 30 : 10, {}}, {1.0, "1", largerFirst ? 10 : 30, {}}};
        models.classes[0].model.terms = {Interval(2, 4, 4)};
        models.classes[1].model.terms = {Interval(6, 8, 4)};
        models.majority = largerFirst ? 0 : 1;
        const int larger = largerFirst ? 0 : 1;
        EXPECT_EQ(PredictClass(models, {5.0}, {0, true, 0.0}), larger) << largerFirst;
        // A higher rank comes before the size.
        models.classes[1 - larger].model.terms[0].rank = 5;
        EXPECT_EQ(PredictClass(models, {5.0}, {0, true, 0.0}), 1 - larger) << largerFirst;
    }
}

TEST(ClassPrediction, EqualSumsOfClassesOfEqualSizeGoToTheNearerTermOutsideInEitherOrder)
{
    // At 5 a term of rank 4 of each class covers the row; the rest of one
    // class lies at 6 to 7, of the other at 8 to 9: the nearer takes it.
    for (const bool nearFirst : {true, false}) {
        ClassModels models;
        models.columnSpread = {10.0};
        models.classes = {{0.0, "0", 20, {}}, {1.0, "1", 20, {}}};
        const int nearer = nearFirst ? 0 : 1;
        models.classes[nearer].model.terms = {Interval(4, 6, 4), Interval(6, 7, 3)};
        models.classes[1 - nearer].model.terms = {Interval(4, 6, 4), Interval(8, 9, 3)};
        EXPECT_EQ(PredictClass(models, {5.0}, {}), nearer) << nearFirst;
        EXPECT_EQ(PredictClass(models, {5.0}, {0, true, 0.0}), nearer) << nearFirst;
    }
}

TEST(ClassPrediction, ConfidenceWeighsATermByTheLowerBoundOfItsPrecision)
{
    // Class 0's term covers 8 rows of its class and 8 of the other, class
    // 1's 6 of its own alone. The lower ends of the 95% Wilson intervals of
    // their precisions are 0.2800 and 6 / (6 + 1.96²) = 0.6097: votes of
    // 2.240 and 3.658, in 1024ths so that sums of them are exact.
    ClassModels models;
    models.columnSpread = {10.0};
    models.classes = {{0.0, "0", 20, {}}, {1.0, "1", 20, {}}};
    models.classes[0].model.terms = {Interval(0, 10, 8)};
    models.classes[0].model.terms[0].nonTargetRows = {21, 22, 23, 24, 25, 26, 27, 28};
    models.classes[1].model.terms = {Interval(5, 15, 6)};
    const PredictionRule confident{0, false, 0.0, true};
    EXPECT_EQ(TermVote(models.classes[0].model.terms[0], {}), 8.0);
    EXPECT_EQ(TermVote(models.classes[0].model.terms[0], confident), 2294.0 / 1024);
    EXPECT_EQ(TermVote(models.classes[1].model.terms[0], confident), 3746.0 / 1024);
    // Where both cover, the larger rank wins the rank sum, the surer term
    // the vote by confidence, softly too.
    EXPECT_EQ(PredictClass(models, {7.0}, {}), 0);
    EXPECT_EQ(PredictClass(models, {7.0}, confident), 1);
    EXPECT_EQ(PredictClass(models, {7.0}, {0, false, 0.01, true}), 1);
    EXPECT_EQ(PredictClass(models, {3.0}, confident), 0);
    // A term of no rows votes nothing.
    EXPECT_EQ(TermVote(Interval(0, 1, 0), confident), 0.0);
}

TEST(ClassPrediction, ADistanceCountsEachFactorOverItsColumnsSpread)
{
    Term term;
    term.factors = {Factor{1, 0.0, true, 1.0, true}, Factor{2, 10.0, false, 20.0, false}};
    const std::vector<double> spread = {2.0, 100.0};
    EXPECT_EQ(DistanceFromTerm(term, {0.5, 15.0}, spread), 0.0);
    EXPECT_NEAR(DistanceFromTerm(term, {2.0, 15.0}, spread), 0.5, 1e-9);
    EXPECT_NEAR(DistanceFromTerm(term, {-1.0, 40.0}, spread), 0.5 + 0.2, 1e-9);
    // On an open end the row is outside, if only just.
    EXPECT_GT(DistanceFromTerm(term, {0.5, 20.0}, spread), 0.0);
}

}  // namespace

}  // namespace torv
