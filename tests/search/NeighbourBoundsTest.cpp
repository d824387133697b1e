#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "SearchFixture.h"

namespace torv {

namespace {

using testing::ElementsAre;

class NeighbourBounds : public SearchTest {
protected:
    // The state at the start of a term's first pass for a target row.
    void StartFirstPass()
    {
        FillCodes(Work().g_rowExcluded, Work().g_rowCount, -1);
        FillCodes(Work().g_colBlocked, Work().g_colCount, -1);
    }
};

TEST_F(NeighbourBounds, NearestValuesOnEachSideBoundTheColumnAndAnEqualValueBlocksIt)
{
    Open("3 0 0\n"
         "7 1 0\n"
         "5 1 1\n"
         "4 2 0\n"
         "6 0 1\n"
         "9 1 0\n");
    Search("X3.;");
    EXPECT_EQ(Work().g_terms.front(), "( 4. < X1 < 7. )  &  ");
    EXPECT_EQ(Work().g_termRows.front(), "3.;5.;");

    StartFirstPass();
    FindNeighbourBounds(Work(), 2);
    const WorkState& w = Work();
    EXPECT_EQ(w.g_curRow, 2);
    EXPECT_EQ(w.g_colBlocked[0], -1);
    EXPECT_EQ(w.g_lowerBound[0], 4.0);
    EXPECT_EQ(w.g_lowerKind[0], -2);
    EXPECT_EQ(w.g_upperBound[0], 7.0);
    EXPECT_EQ(w.g_upperKind[0], -2);
    EXPECT_EQ(w.g_colBlocked[1], 1);
    EXPECT_EQ(w.g_lowerKind[1], 1);
    EXPECT_EQ(w.g_upperKind[1], 1);
}

TEST_F(NeighbourBounds, WhenEveryOpenColumnMetAnEqualValueTheLastOneStaysOpenWithWhatWasGathered)
{
    // Row 2 blocks X1 and bounds X2 from below; row 3 has the target's X2
    // and ends the pass, so row 4 (X2 = 0.5) is never looked at.
    Open("1 1 1\n"
         "1 0 0\n"
         "0 1 0\n"
         "0 0.5 0\n");
    Search("X3.;");

    StartFirstPass();
    FindNeighbourBounds(Work(), 0);
    const WorkState& w = Work();
    EXPECT_EQ(w.g_colBlocked[0], 1);
    EXPECT_EQ(w.g_lowerKind[0], 1);
    EXPECT_EQ(w.g_colBlocked[1], -1);
    EXPECT_EQ(w.g_lowerBound[1], 0.0);
    EXPECT_EQ(w.g_lowerKind[1], -2);
    EXPECT_EQ(w.g_upperKind[1], -1);
}

// A table of one active column set up by hand: every row is a non-target
// row except the target row, whose value is 0.
class ScanOrder : public testing::TestWithParam<std::tuple<int, int, std::vector<int>>> {
protected:
    void SetUpTable(int rowCount, int targetRow)
    {
        WorkState& w = *tv.work;
        w.g_rowCount = rowCount;
        w.g_colCount = 1;
        w.g_colState[0] = -1;
        for (int r = 0; r < rowCount; ++r) {
            w.g_rowClass[r] = r == targetRow ? 2 : -1;
            w.g_rowExcluded[r] = -1;
            w.g_table[r][0] = 0;
        }
    }

    TestView tv;
};

// The only open column ends the pass at the first row with the target's
// value, and its lower bound is then the largest value seen before. With
// the rows valued -100, -99, ... in the expected order and the k-th made
// equal, that bound names the row visited just before the k-th one.
TEST_P(ScanOrder, VisitsTheFollowingRowBeforeThePrecedingOneNearestFirst)
{
    const auto& [rowCount, targetRow, order] = GetParam();
    for (std::size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE("equal value in row index " + std::to_string(order[k]));
        SetUpTable(rowCount, targetRow);
        WorkState& w = *tv.work;
        for (std::size_t j = 0; j < order.size(); ++j)
            w.g_table[order[j]][0] = j == k ? 0.0 : static_cast<double>(j) - 100;
        w.g_colBlocked[0] = -1;

        FindNeighbourBounds(*tv.work, targetRow);

        EXPECT_EQ(w.g_colBlocked[0], -1);
        if (k == 0) {
            EXPECT_EQ(w.g_lowerKind[0], -1);
        } else {
            EXPECT_EQ(w.g_lowerKind[0], -2);
            EXPECT_EQ(w.g_lowerBound[0], static_cast<double>(k - 1) - 100);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ScanOrder,
                         testing::Values(std::make_tuple(4, 0, std::vector<int>{1, 2, 3}),
                                         std::make_tuple(6, 2, std::vector<int>{3, 1, 4, 0, 5}),
                                         std::make_tuple(5, 2, std::vector<int>{3, 1, 4, 0}),
                                         std::make_tuple(5, 4, std::vector<int>{3, 2, 1, 0}),
                                         std::make_tuple(8, 1, std::vector<int>{2, 0, 3, 4, 5, 6, 7}),
                                         std::make_tuple(2, 1, std::vector<int>{0})));

TEST(NeighbourBoundsRows, TargetRowsAndExcludedRowsArePassedOver)
{
    TestView tv;
    WorkState& w = *tv.work;
    w.g_rowCount = 4;
    w.g_colCount = 2;
    const double table[4][2] = {{0, 0}, {-1, 0}, {-2, 0}, {-5, 3}};
    const short classes[4] = {2, 2, -1, -1};
    const short excluded[4] = {-1, -1, 1, -1};
    for (int r = 0; r < 4; ++r) {
        w.g_table[r][0] = table[r][0];
        w.g_table[r][1] = table[r][1];
        w.g_rowClass[r] = classes[r];
        w.g_rowExcluded[r] = excluded[r];
    }
    FillCodes(w.g_colState, 2, -1);
    FillCodes(w.g_colBlocked, 2, -1);

    FindNeighbourBounds(*tv.work, 0);

    // Only the row index 3 counts: rows 1 and 2 would have blocked X2.
    EXPECT_THAT(std::vector<short>(w.g_colBlocked.begin(), w.g_colBlocked.begin() + 2), ElementsAre(-1, -1));
    EXPECT_EQ(w.g_lowerBound[0], -5.0);
    EXPECT_EQ(w.g_upperKind[0], -1);
    EXPECT_EQ(w.g_lowerKind[1], -1);
    EXPECT_EQ(w.g_upperBound[1], 3.0);
}

}  // namespace

}  // namespace torv
