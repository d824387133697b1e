/*
 * Checks the stage that flags which terms stay when other terms already cover their rows. The row
 * lists go in by falling cover; the stage turns them around and writes one flag for each in that
 * new order, 1 for a term that stays and 0 for one dropped. The first term visited stays in every
 * case, and a dropped term no longer covers rows for those visited after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "RowListText.h"
#include "tests/support/Engines.h"
#include "tests/support/RecordingHost.h"

namespace torv {

namespace {

const std::string kRemoved = "000";

struct RedundancyCase {
    const char* name;
    std::vector<std::string> rowsInCoverOrder;  // as the subsumed-row stage leaves them
    std::vector<unsigned> flags;                // in visiting order, smallest cover first
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const RedundancyCase& c, std::ostream* os) { *os << c.name; }

class RedundancyCases : public testing::TestWithParam<RedundancyCase> {};

TEST_P(RedundancyCases, FlagsTheTermsThatStayInVisitingOrder)
{
    const RedundancyCase& c = GetParam();
    // The stage leaves g_sortedRows turned around, so that flag k belongs to row list k.
    std::vector<std::string> reversed = c.rowsInCoverOrder;
    std::reverse(reversed.begin(), reversed.end());
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        TestView t;
        t.view.SetEngine(engine);
        WorkState& w = *t.work;
        w.g_sortedRows = c.rowsInCoverOrder;
        // Seven flags are more than any case has terms, so flags that are not cleared would show
        // in the length as well.
        w.g_keepFlags = {9, 9, 9, 9, 9, 9, 9};  // left over from an earlier run

        t.view.EliminateRedundantTerms();

        EXPECT_EQ(w.g_sortedRows, reversed);
        EXPECT_EQ(w.g_keepFlags, c.flags);
        EXPECT_TRUE(t.host.events.empty()) << "the stage shows nothing";
    }
}

// In the first case {1, 5} is visited first and stays. {2, 4} is dropped, as 2 lies in {1, 2, 3}
// and 4 in {3, 4, 5}. {3, 4, 5} then stays, because 4 was elsewhere only in the dropped term. A
// removed entry covers another removed entry but no real row.
INSTANTIATE_TEST_SUITE_P(
    Examples, RedundancyCases,
    testing::Values(
        RedundancyCase{"CoveredJointlyAndDropped",
                       {RowList({1, 2, 3}), RowList({3, 4, 5}), RowList({2, 4}), RowList({1, 5})},
                       {1, 0, 1, 1}},
        RedundancyCase{"RemovedEntryTakesPartAsZero",
                       {RowList({1, 2, 3, 4}), kRemoved, RowList({3, 5}), RowList({4, 5})},
                       {1, 0, 1, 1}},
        RedundancyCase{"SmallerCoverVisitedFirstIsDropped",
                       {RowList({1, 2, 3}), RowList({2, 3, 4}), RowList({1, 4})},
                       {1, 0, 1}},
        RedundancyCase{"NoTerm", {}, {}},
        RedundancyCase{"OneTerm", {RowList({6})}, {1}},
        RedundancyCase{"FirstVisitedKeptEvenWhenCovered", {RowList({1, 2, 3}), RowList({2, 3})}, {1, 1}},
        RedundancyCase{"TwoDifferentRowSets", {RowList({1, 2}), RowList({3})}, {1, 1}},
        RedundancyCase{"RemovedTwinFirstThenTheTerm", {RowList({2, 7}), kRemoved}, {1, 1}},
        RedundancyCase{"SecondRemovedEntryDroppedByTheFirst", {RowList({1, 2}), kRemoved, kRemoved}, {1, 0, 1}}),
    [](const testing::TestParamInfo<RedundancyCase>& info) { return info.param.name; });

// Whole lists take part, however long: a term of thousands of rows whose
// rows all lie in other terms is dropped; one row fewer elsewhere keeps it.
TEST(EliminateRedundantTerms, ComparesLongRowListsWhole)
{
    std::vector<int> withoutRow3000 = RowRange(2, 2999);
    const std::vector<int> above = RowRange(3001, 4000);
    withoutRow3000.insert(withoutRow3000.end(), above.begin(), above.end());

    for (const EngineKind engine : kEngines) {
        for (const bool row3000Elsewhere : {true, false}) {
            TestView t;
            t.view.SetEngine(engine);
            WorkState& w = *t.work;
            const std::string larger = RowList(row3000Elsewhere ? RowRange(2, 4000) : withoutRow3000);
            // Listed by falling cover, as the stage expects. {1} is visited first and stays, so
            // rows 1 to 3000 are covered exactly when the larger list has row 3000 beside 2 to
            // 2999.
            w.g_sortedRows = {larger, RowList(RowRange(1, 3000)), RowList({1})};

            t.view.EliminateRedundantTerms();

            const unsigned longTermKept = row3000Elsewhere ? 0 : 1;
            EXPECT_EQ(w.g_keepFlags, (std::vector<unsigned>{1, longTermKept, 1})) << EngineName(engine) << " " << row3000Elsewhere;
        }
    }
}

}  // namespace

}  // namespace torv
