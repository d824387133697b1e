/*
 * Checks the row list and the count stored beside each term, on tables whose target rows sit at
 * the two ends. Each test builds its table as text, opens it through the fixture, searches, and
 * reads the result lists from the working state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "SearchFixture.h"

namespace torv {

namespace {

using testing::ElementsAre;

class CoveredRows : public SearchTest {};

TEST_F(CoveredRows, ListTheCoveredTargetRowsWithTheirOneBasedNumbers)
{
    std::string table = "0 1\n";
    for (int r = 2; r <= 9; ++r)
        table += "5 0\n";
    table += "0 1\n";
    Open(table);
    Search("X2.;");

    EXPECT_THAT(Work().g_termRows, ElementsAre("1.;10.;", "1.;10.;"));
    EXPECT_THAT(Work().g_termCover, ElementsAre(2u, 2u));
}

// The full table: 10,000 rows of 200 numbers; rows 1 and 10,000 are the
// target rows and only the last column separates them from the others.
TEST_F(CoveredRows, TheLargestTableReachesTheLastRowAndColumn)
{
    std::string zeros;
    // 198 zeros between the first and the last number make 200 columns.
    for (int col = 2; col <= 199; ++col)
        zeros += " 0";
    std::string table = "1" + zeros + " 7\n";
    for (int r = 2; r <= 9999; ++r)
        table += "0" + zeros + " 0\n";
    table += "1" + zeros + " 5\n";
    Open(table);
    ASSERT_EQ(Work().g_rowCount, 10000);
    ASSERT_EQ(Work().g_colCount, 200);
    Search("X1.;");

    // Non-target rows hold only 0 in X200, so each term closes at its own row's value: up to 7
    // also takes in the 5, up to 5 leaves the 7 out.
    EXPECT_THAT(Work().g_terms, ElementsAre("( 0. < X200 <= 7. )  &  ", "( 0. < X200 <= 5. )  &  "));
    EXPECT_THAT(Work().g_termRows, ElementsAre("1.;10000.;", "10000.;"));
    EXPECT_THAT(Work().g_termCover, ElementsAre(2u, 1u));
    EXPECT_THAT(host.statuses, ElementsAre(" Целевых строк :2. Обрабатывается : 1",
                                           " Целевых строк :2. Обрабатывается : 2"));
}

}  // namespace

}  // namespace torv
