/*
 * Runs the ordering stage on made-up search results and checks that terms, rows and covers move
 * together into the sorted lists, largest cover first. FillSearchResults puts each term's original
 * place into its name and its rows, so a test can trace any sorted entry back to where it began.
 * Each test repeats its input for the engines in kEngines with a new TestView, so neither run sees
 * the lists of another.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/Engines.h"
#include "tests/support/RecordingHost.h"

namespace torv {

namespace {

// Terms named T1, T2, ... in search order, each with its rows "R1", "R2", ...
void FillSearchResults(WorkState& work, const std::vector<unsigned>& covers)
{
    // Appends, so the three lists must be empty beforehand. They run in parallel: entry i of each
    // belongs to the same term, and g_termCount has to match their length.
    for (std::size_t i = 0; i < covers.size(); ++i) {
        work.g_terms.push_back("T" + std::to_string(i + 1));
        work.g_termRows.push_back("R" + std::to_string(i + 1));
        work.g_termCover.push_back(covers[i]);
    }
    work.g_termCount = static_cast<int>(covers.size());
}

struct OrderCase {
    const char* name;
    std::vector<unsigned> covers;
    std::vector<std::string> sortedTerms;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class OrderByCoverCases : public testing::TestWithParam<OrderCase> {};

TEST_P(OrderByCoverCases, GivesTheExchangeSortsOrderOfEqualCovers)
{
    const OrderCase& c = GetParam();
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        TestView t;
        t.view.SetEngine(engine);
        FillSearchResults(*t.work, c.covers);

        t.view.OrderByCover();

        const WorkState& w = *t.work;
        EXPECT_EQ(w.g_sortedTerms, c.sortedTerms);
        ASSERT_EQ(w.g_sortedRows.size(), c.sortedTerms.size());
        ASSERT_EQ(w.g_sortedCover.size(), c.sortedTerms.size());
        for (std::size_t k = 0; k < c.sortedTerms.size(); ++k) {
            // Turns the name back into an index: "T3" gives 3 and so entry 2 of the covers that
            // were put in.
            const std::size_t from = std::stoul(c.sortedTerms[k].substr(1)) - 1;
            EXPECT_EQ(w.g_sortedRows[k], "R" + std::to_string(from + 1)) << "position " << k;
            EXPECT_EQ(w.g_sortedCover[k], c.covers[from]) << "position " << k;
        }
        // The stage empties the search lists, but g_termCount keeps the number of terms.
        EXPECT_TRUE(w.g_terms.empty());
        EXPECT_TRUE(w.g_termRows.empty());
        EXPECT_TRUE(w.g_termCover.empty());
        EXPECT_EQ(w.g_termCount, static_cast<int>(c.covers.size()));
        EXPECT_TRUE(t.host.events.empty()) << "the stage shows nothing";
    }
}

// The expected orders follow from comparing each position with every later one and swapping when
// the later cover is strictly larger. For covers 2, 2, 3 the first T1 meets T3 and they swap,
// which gives T3, T2, T1. For 1, 2, 2 T1 swaps with T2 and then, from the second position, with
// T3, so the equal pair keeps its order.
INSTANTIATE_TEST_SUITE_P(
    Examples, OrderByCoverCases,
    testing::Values(OrderCase{"NoTerm", {}, {}}, OrderCase{"OneTerm", {4}, {"T1"}},
                    OrderCase{"EqualPairComesOutReversed", {2, 2, 3}, {"T3", "T2", "T1"}},
                    OrderCase{"EqualPairKeepsItsOrder", {1, 2, 2}, {"T2", "T3", "T1"}},
                    OrderCase{"TiesOfTwoCovers", {5, 3, 5, 3, 5}, {"T1", "T3", "T5", "T4", "T2"}},
                    OrderCase{"AllEqualNothingMoves", {4, 4, 4}, {"T1", "T2", "T3"}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// The sort carries the order index with every exchange: on any input each
// sorted entry keeps its own rows and cover, and the covers never increase.
// Many ties: both engines place equal covers alike.
TEST(OrderByCover, KeepsEveryTermWithItsRowsAndCoverOnManyTies)
{
    // The fixed seed gives the same covers on every run. With 300 terms and only the covers 1 to
    // 6, at least 50 terms share one cover.
    std::mt19937 random(7);
    std::vector<unsigned> covers(300);
    for (unsigned& cover : covers)
        cover = random() % 6 + 1;
    std::vector<std::string> plainOrder;
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        TestView t;
        t.view.SetEngine(engine);
        FillSearchResults(*t.work, covers);

        t.view.OrderByCover();

        const WorkState& w = *t.work;
        ASSERT_EQ(w.g_sortedTerms.size(), covers.size());
        // With as many entries as terms and none seen twice, every term must be present exactly
        // once.
        std::vector<bool> seen(covers.size(), false);
        for (std::size_t k = 0; k < covers.size(); ++k) {
            const std::size_t from = std::stoul(w.g_sortedTerms[k].substr(1)) - 1;
            EXPECT_FALSE(seen[from]) << w.g_sortedTerms[k] << " twice";
            seen[from] = true;
            EXPECT_EQ(w.g_sortedRows[k], "R" + std::to_string(from + 1));
            EXPECT_EQ(w.g_sortedCover[k], covers[from]);
            if (k > 0) {
                EXPECT_GE(w.g_sortedCover[k - 1], w.g_sortedCover[k]);
            }
        }
        // The first engine of kEngines sets the reference and is compared with itself; an engine
        // after it must match that order.
        if (plainOrder.empty())
            plainOrder = w.g_sortedTerms;
        EXPECT_EQ(w.g_sortedTerms, plainOrder) << "the order of equal covers is the plain one";
    }
}

// A run broken off by an error after the ordering leaves its sorted terms
// behind; the next run orders only its own.
TEST(OrderByCover, StartsFromEmptySortedListsAfterABrokenRun)
{
    for (const EngineKind engine : kEngines) {
        TestView t;
        t.view.SetEngine(engine);
        WorkState& w = *t.work;
        // If the stage appended to these, the lists would have three entries and begin with "old".
        w.g_sortedTerms = {"old"};
        w.g_sortedRows = {"1.;"};
        w.g_sortedCover = {1};
        FillSearchResults(w, {1, 2});

        t.view.OrderByCover();

        EXPECT_EQ(w.g_sortedTerms, (std::vector<std::string>{"T2", "T1"})) << EngineName(engine);
        EXPECT_EQ(w.g_sortedRows, (std::vector<std::string>{"R2", "R1"})) << EngineName(engine);
        EXPECT_EQ(w.g_sortedCover, (std::vector<unsigned>{2, 1})) << EngineName(engine);
    }
}

}  // namespace

}  // namespace torv
