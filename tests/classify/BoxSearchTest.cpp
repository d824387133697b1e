#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/classify/BoxSearch.h"
#include "core/classify/Prediction.h"

namespace torv {

namespace {

constexpr double kOpen = std::numeric_limits<double>::infinity();

// Four class rows in the square [2, 3] x [2, 3], and one other row beyond
// each of its sides: a box must take four walls, each midway to the other
// row it keeps out.
const TableRows kSquare = {
    {2, 2, 1}, {3, 3, 1}, {2, 3, 1}, {3, 2, 1}, {0, 2, 0}, {5, 3, 0}, {2, 0, 0}, {3, 5, 0},
};
const std::vector<char> kSquareClass = {1, 1, 1, 1, 0, 0, 0, 0};

std::vector<int> Rows(int count)
{
    std::vector<int> rows(count);
    for (int r = 0; r < count; ++r)
        rows[r] = r;
    return rows;
}

TEST(GrowBox, TakesTheWallOfMostGainFirstAndStopsWhenNoOtherRowIsInside)
{
    // Every first wall keeps 4 class rows of 7 (gain 0.77); the first column
    // and the lower side come first. With x >= 1 the upper wall of x and
    // both of y keep 4 of 6 (0.89); x <= 4 comes first, then y >= 1, y <= 4.
    const std::vector<BoxWall> walls = GrowBox(kSquare, kSquareClass, {0, 1}, Rows(8));
    ASSERT_EQ(walls.size(), 4u);
    const BoxWall expected[] = {{0, false, 1.0, true}, {0, true, 4.0, true}, {1, false, 1.0, true}, {1, true, 4.0, true}};
    for (std::size_t w = 0; w < 4; ++w) {
        EXPECT_EQ(walls[w].column, expected[w].column) << w;
        EXPECT_EQ(walls[w].upper, expected[w].upper) << w;
        EXPECT_EQ(walls[w].at, expected[w].at) << w;
        EXPECT_EQ(walls[w].inclusive, expected[w].inclusive) << w;
    }
}

TEST(GrowBox, AWallBetweenNeighbouringDoublesKeepsItsSide)
{
    const double a = 1.0;
    const double b = std::nextafter(a, 2.0);
    const TableRows rows = {{a}, {b}};
    const std::vector<BoxWall> upper = GrowBox(rows, {1, 0}, {0}, {0, 1});
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_TRUE(upper[0].Admits(a));
    EXPECT_FALSE(upper[0].Admits(b));
    const std::vector<BoxWall> lower = GrowBox(rows, {0, 1}, {0}, {0, 1});
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_FALSE(lower[0].Admits(a));
    EXPECT_TRUE(lower[0].Admits(b));
}

TEST(PrunedLength, KeepsTheWallsThatScoreBestOnTheHeldOutRows)
{
    // Column 0 only: x <= 10 then x <= 5 then x <= 2.
    const std::vector<BoxWall> walls = {{0, true, 10.0, true}, {0, true, 5.0, true}, {0, true, 2.0, true}};
    const TableRows rows = {{1}, {3}, {4}, {7}, {12}};
    struct Case {
        std::vector<char> inClass;
        std::size_t expected;
    };
    const Case cases[] = {
        // Held-out class rows up to 7, other rows only beyond: one wall.
        {{1, 1, 1, 1, 0}, 1},
        // Row 7 is of another class: (3 - 0) / 3 with two walls beats (3 - 1) / 4.
        {{1, 1, 1, 0, 0}, 2},
        // Only 1 is of the class: three walls, (1 - 0) / 1.
        {{1, 0, 0, 0, 0}, 3},
        // Of equal scores, the fewest walls: nothing held out is of the class.
        {{0, 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrunedLength(rows, c.inClass, walls, Rows(5)), c.expected);
}

TEST(SearchBoxes, OneBoxPerClusterWithTheRowsItCovers)
{
    // Class rows around x = 0..3 and x = 20..21; other rows at 10..13.
    TableRows rows;
    std::vector<char> inClass;
    for (double x : {0.0, 1.0, 2.0, 3.0, 20.0, 21.0}) {
        rows.push_back({x});
        inClass.push_back(1);
    }
    for (double x : {10.0, 11.0, 12.0, 13.0}) {
        rows.push_back({x});
        inClass.push_back(0);
    }
    BoxSearchOptions options;
    options.pruneShare = 0.0;
    const std::vector<Term> terms = SearchBoxes(rows, inClass, {0}, options);
    ASSERT_EQ(terms.size(), 2u);
    // The larger first: x <= 6.5, open below; then x >= 16.5, open above.
    EXPECT_EQ(terms[0].number, 1);
    EXPECT_EQ(terms[0].rank, 4u);
    EXPECT_EQ(terms[0].rows, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(terms[0].factors.size(), 1u);
    EXPECT_EQ(terms[0].factors[0].column, 1);
    EXPECT_EQ(terms[0].factors[0].lower, -kOpen);
    EXPECT_EQ(terms[0].factors[0].upper, 6.5);
    EXPECT_EQ(terms[1].rank, 2u);
    EXPECT_EQ(terms[1].rows, (std::vector<int>{5, 6}));
    EXPECT_EQ(terms[1].factors[0].lower, 16.5);
    EXPECT_EQ(terms[1].factors[0].upper, kOpen);
    EXPECT_TRUE(terms[1].nonTargetRows.empty());
}

TEST(SearchBoxes, TheSquareBecomesOneTermOfTwoFactors)
{
    BoxSearchOptions options;
    options.pruneShare = 0.0;
    const std::vector<Term> terms = SearchBoxes(kSquare, kSquareClass, {0, 1}, options);
    ASSERT_EQ(terms.size(), 1u);
    ASSERT_EQ(terms[0].factors.size(), 2u);
    for (int col = 0; col < 2; ++col) {
        const Factor& f = terms[0].factors[col];
        EXPECT_EQ(f.column, col + 1);
        EXPECT_EQ(f.lower, 1.0);
        EXPECT_EQ(f.upper, 4.0);
        EXPECT_TRUE(f.lowerInclusive && f.upperInclusive);
    }
    EXPECT_EQ(terms[0].rows, (std::vector<int>{1, 2, 3, 4}));
}

TEST(BoxModels, EveryClassGetsBoxesThatPredictItsRows)
{
    const TableRows table = {
        {1.0, 0.2, 0}, {1.4, 0.2, 0}, {1.3, 0.3, 0}, {1.5, 0.1, 0}, {4.5, 1.5, 1}, {4.1, 1.3, 1},
        {4.7, 1.4, 1}, {5.1, 1.9, 2}, {5.6, 2.1, 2}, {6.0, 2.5, 2}, {4.8, 1.8, 2}, {4.9, 1.5, 1},
    };
    ClassBuild build;
    build.targetColumn = 2;
    build.boxes = true;
    build.boxPruneShare = 0.0;
    const ClassModels models = BuildClassModels(table, Rows(12), build);
    ASSERT_EQ(models.classes.size(), 3u);
    for (const ClassModels::Class& c : models.classes) {
        EXPECT_FALSE(c.model.terms.empty()) << c.valueText;
        EXPECT_EQ(c.model.targetRows, 4);
        EXPECT_EQ(c.model.nonTargetRows, 8);
    }
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(models.classes[PredictClass(models, table[r], {0, true, 0.0})].value, table[r][2]) << r;
}

}  // namespace

}  // namespace torv
