/*
 * Runs the list-reduction stages of the plain and the fast engine side by side on random lists and
 * requires the same results. Each test draws its input from a generator with a fixed seed, loads
 * it into both working states, calls one stage on each view and compares the lists that stage
 * leaves behind. The plain engine's result is the expected value throughout. Both views live
 * through all rounds of a test, so a failing round may depend on the ones before it, and the round
 * number in the message is counted from the same seed every time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/RecordingHost.h"

namespace torv {

namespace {

// The reduction stages of both engines on the same random lists, including
// inputs a whole run never hands them ("000" from the start, odd term texts).
struct StagePair {
    TestView plain;
    TestView fast;
    StagePair()
    {
        plain.view.SetEngine(EngineKind::Plain);
        fast.view.SetEngine(EngineKind::Fast);
    }
    // Every round starts from empty lists; the states are reused, as in the program.
    template <typename Fill>
    void Set(Fill fill)
    {
        for (TestView* t : {&plain, &fast}) {
            WorkState& w = *t->work;
            for (auto* list : {&w.g_terms, &w.g_termRows, &w.g_sortedTerms, &w.g_sortedRows})
                list->clear();
            for (auto* list : {&w.g_termCover, &w.g_sortedCover, &w.g_keepFlags})
                list->clear();
            t->host.events.clear();
            // Runs once per engine, so a fill must give the same lists both times. The tests
            // therefore draw their random values before calling Set and only copy them in here.
            fill(w);
        }
    }
};

// Rows 1 and 4 become "1.;4.;", so the number of semicolons is the number of rows.
std::string RowList(const std::vector<int>& rows)
{
    std::string text;
    for (int row : rows)
        text += std::to_string(row) + ".;";
    return text;
}

// Row lists over few rows, so that many include others; some already "000".
std::vector<std::string> RandomRowLists(std::mt19937& rng, int count)
{
    std::vector<std::string> lists;
    for (int i = 0; i < count; ++i) {
        if (rng() % 10 == 0) {
            lists.push_back("000");
            continue;
        }
        std::vector<int> rows;
        for (int row = 1; row <= 8; ++row)
            if (rng() % 3 == 0)
                rows.push_back(row);
        // A list is either "000" or names at least one row, never an empty text.
        if (rows.empty())
            rows.push_back(1 + static_cast<int>(rng() % 8));
        lists.push_back(RowList(rows));
    }
    // Longer lists first, as the order by cover leaves them.
    std::stable_sort(lists.begin(), lists.end(), [](const std::string& a, const std::string& b) {
        // "000" holds no semicolon and so sorts last: "000", "2.;", "1.;4.;" becomes "1.;4.;",
        // "2.;", "000". Lists of equal length keep the order they were drawn in.
        return std::count(a.begin(), a.end(), ';') > std::count(b.begin(), b.end(), ';');
    });
    return lists;
}

// Drops a position that equals the one two events back. With "pos 3", A, "pos 3", A the second
// "pos 3" is not kept and takes the first A out with it; the last A then fills that place, leaving
// "pos 3", A. Longer runs of repeats shrink to one pair in the same way.
std::vector<std::string> WithoutRepeatedPositions(const std::vector<std::string>& events)
{
    std::vector<std::string> kept;
    for (const std::string& e : events)
        if (!(kept.size() >= 2 && e.starts_with("pos ") && kept[kept.size() - 2] == e))
            kept.push_back(e);
        else
            kept.pop_back();  // the refresh after the repeated position goes too
    return kept;
}

TEST(StageDiff, OrderByCoverKeepsTheExchangeSortOrderOfEqualCovers)
{
    StagePair s;
    std::mt19937 rng(1);
    for (int round = 0; round < 500; ++round) {
        // Now and then a long list, in which equal covers wait behind many
        // larger ones, or covers that mostly rise, as many passes then move them.
        const int n = static_cast<int>(rng() % (round % 5 == 0 ? 400 : 40));
        // Every third round rises slowly, with values 0 to 2 at index 0 and 10 to 12 at index 30.
        // The other rounds draw from 0 to 3 when odd, which gives many ties, and from 0 to 29 when
        // even.
        std::vector<unsigned> covers;
        for (int i = 0; i < n; ++i)
            covers.push_back(round % 3 == 2 ? static_cast<unsigned>(i / 3 + rng() % 3)
                                            : static_cast<unsigned>(rng() % (round % 2 ? 4 : 30)));
        s.Set([&](WorkState& w) {
            w.g_termCover = covers;
            // Names and rows carry the original index, so a swap between two equal covers shows up
            // in the comparison.
            for (int i = 0; i < n; ++i) {
                w.g_terms.push_back("T" + std::to_string(i));
                w.g_termRows.push_back(std::to_string(i) + ".;");
            }
        });
        s.plain.view.OrderByCover();
        s.fast.view.OrderByCover();
        ASSERT_EQ(s.fast.work->g_sortedTerms, s.plain.work->g_sortedTerms) << "round " << round;
        ASSERT_EQ(s.fast.work->g_sortedRows, s.plain.work->g_sortedRows) << "round " << round;
        ASSERT_EQ(s.fast.work->g_sortedCover, s.plain.work->g_sortedCover) << "round " << round;
        ASSERT_TRUE(s.fast.work->g_terms.empty() && s.fast.work->g_termCover.empty());
    }
}

TEST(StageDiff, SubsumedRowSetsMarksAndShowsTheSame)
{
    StagePair s;
    std::mt19937 rng(2);
    for (int round = 0; round < 500; ++round) {
        const std::vector<std::string> lists = RandomRowLists(rng, static_cast<int>(rng() % 25));
        s.Set([&](WorkState& w) {
            w.g_sortedRows = lists;
            w.g_sortedTerms.assign(lists.size(), "T");
            w.g_sortedCover.assign(lists.size(), 1);
        });
        s.plain.view.RemoveSubsumedRowSets();
        s.fast.view.RemoveSubsumedRowSets();
        ASSERT_EQ(s.fast.work->g_sortedRows, s.plain.work->g_sortedRows) << "round " << round;
        // Only the plain events are filtered: the fast engine has to leave out the repeated
        // positions by itself, yet end at the same position.
        ASSERT_EQ(s.fast.host.events, WithoutRepeatedPositions(s.plain.host.events)) << "round " << round;
        ASSERT_EQ(s.fast.view.m_progress.pos, s.plain.view.m_progress.pos) << "round " << round;
        ASSERT_EQ(s.fast.view.m_strStatus, s.plain.view.m_strStatus);
    }
}

TEST(StageDiff, RedundantTermsFlagsTheSame)
{
    StagePair s;
    std::mt19937 rng(3);
    for (int round = 0; round < 500; ++round) {
        const std::vector<std::string> lists = RandomRowLists(rng, static_cast<int>(rng() % 25));
        // Only the row lists are filled, so the flags have to follow from the rows alone.
        s.Set([&](WorkState& w) { w.g_sortedRows = lists; });
        s.plain.view.EliminateRedundantTerms();
        s.fast.view.EliminateRedundantTerms();
        ASSERT_EQ(s.fast.work->g_keepFlags, s.plain.work->g_keepFlags) << "round " << round;
        ASSERT_EQ(s.fast.work->g_sortedRows, s.plain.work->g_sortedRows) << "round " << round;
    }
}

TEST(StageDiff, RepeatedFactorsRewritesTheSame)
{
    StagePair s;
    std::mt19937 rng(4);
    // Whole factors are mixed with fragments. X3 is also the beginning of X31, and two fragments
    // in a row can join into something close to a factor, as "( 1 < X12" and " )  &" do.
    static const char* const pieces[] = {"( 1. < X3 <= 2. )  &  ", "( 0. <= X31 < 5. )  &  ", "( -1 < X3 < 4. )  &  ",
                                         "( 2.5 <= X7 <= 2.5 )  &  ", "&", "  ", "X", "( 1 < X12", " )  &"};
    for (int round = 0; round < 1000; ++round) {
        std::vector<std::string> terms;
        for (int t = static_cast<int>(rng() % 6); t > 0; --t) {
            // Up to five pieces from nine make repeats frequent; with none drawn, the term stays
            // an empty text.
            std::string term;
            for (int f = static_cast<int>(rng() % 6); f > 0; --f)
                term += pieces[rng() % 9];
            terms.push_back(term);
        }
        s.Set([&](WorkState& w) { w.g_sortedTerms = terms; });
        s.plain.view.RemoveRepeatedFactors();
        s.fast.view.RemoveRepeatedFactors();
        ASSERT_EQ(s.fast.work->g_sortedTerms, s.plain.work->g_sortedTerms) << "round " << round;
    }
}

}  // namespace

}  // namespace torv
