/*
 * Checks the step that overwrites a term's row list with "000" when an earlier entry already holds
 * those rows, and separately the comparison of two row-list texts. The fixture fills a WorkState
 * by hand, the view works on that same state, and the tests read the outcome back from it. A
 * recording host takes the view's calls, so progress steps and status texts can be compared as
 * plain strings in their order. Marking is checked with the engines of kEngines, the exact event
 * order only with the plain one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "RowListText.h"
#include "tests/support/Engines.h"
#include "core/reduce/SubsumedRowSets.h"
#include "tests/support/RecordingHost.h"

namespace torv {

namespace {

// Also notes the status text each time the form is written.
class StatusRecordingHost : public RecordingHost {
public:
    // The base class runs first, so the write still lands in the event list. A false flag means
    // the form is written from the view's fields; reading the form back shows no status and is not
    // noted. The text becomes UTF-8 here to match the literals of the tests.
    void UpdateData(ViewState& view, bool saveAndValidate) override
    {
        RecordingHost::UpdateData(view, saveAndValidate);
        if (!saveAndValidate)
            statusShown.push_back(Utf8FromCp1251(view.m_strStatus));
    }
    std::vector<std::string> statusShown;
};

struct SubsumedFixture {
    // Terms are named T1, T2 and so on, and the covers simply count down to 1. They are not the
    // lengths of the row lists: {2, 3} in second place of four gets cover 3.
    explicit SubsumedFixture(const std::vector<std::string>& sortedRows,
                             EngineKind engine = EngineKind::Plain)
    {
        work->g_sortedRows = sortedRows;
        for (std::size_t i = 0; i < sortedRows.size(); ++i) {
            work->g_sortedTerms.push_back("T" + std::to_string(i + 1));
            work->g_sortedCover.push_back(static_cast<unsigned>(sortedRows.size() - i));
        }
        work->g_termCount = static_cast<int>(sortedRows.size());
        // The plain stage, unless asked otherwise: its progress follows
        // every single test; the fast one shows each outer position once.
        view.SetEngine(engine);
    }
    std::unique_ptr<WorkState> work = std::make_unique<WorkState>();
    StatusRecordingHost host;
    // Declared last because members are built in this order, and the view is given both *work and
    // the host.
    CTORV_SiView view{*work, host};
};

// The closing space belongs to the text, as the comparison is exact.
const std::string kProcessing = "Идет обработка строк, подождите ... ";

// Entry 0 holds {2, 3}, so entry 1 is marked. {3, 5} and {4, 5} each lack a row in entry 0, which
// has no 5, and {4, 5} also fails against {3, 5}, which has no 4. Sharing one row is therefore not
// enough.
TEST(RemoveSubsumedRowSets, MarksOnlyTermsContainedInAnEarlierOne)
{
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        SubsumedFixture f({RowList({1, 2, 3, 4}), RowList({2, 3}), RowList({3, 5}), RowList({4, 5})}, engine);

        f.view.RemoveSubsumedRowSets();

        EXPECT_EQ(f.work->g_sortedRows,
                  (std::vector<std::string>{RowList({1, 2, 3, 4}), "000", RowList({3, 5}), RowList({4, 5})}));
        // A marked entry is overwritten, not erased, so the terms and covers keep their length and
        // positions.
        EXPECT_EQ(f.work->g_sortedTerms, (std::vector<std::string>{"T1", "T2", "T3", "T4"}));
        EXPECT_EQ(f.work->g_sortedCover, (std::vector<unsigned>{4, 3, 2, 1}));
        EXPECT_EQ(f.view.m_strStatus, "");
    }
}

TEST(RemoveSubsumedRowSets, ReportsProgressAfterEveryTestAndClearsTheStatus)
{
    SubsumedFixture f({RowList({1, 2, 3}), RowList({1, 2}), RowList({4})});

    f.view.RemoveSubsumedRowSets();

    // Tests (0,1) marks 1, (0,2); the marked entry 1 is no container.
    EXPECT_EQ(f.host.events, (std::vector<std::string>{"step 5", "range 1 3", "write", "pos 0", "write", "pos 0",
                                                       "write", "write"}));
    // Four writes: one before the first test, one after each of the two tests, and a last one that
    // shows the emptied status.
    EXPECT_EQ(f.host.statusShown, (std::vector<std::string>{kProcessing, kProcessing, kProcessing, ""}));
    EXPECT_EQ(f.view.m_strStatus, "");
    // The position is not set back when the stage ends; it still holds outer index 0.
    EXPECT_EQ(f.view.m_progress.pos, 0);
    EXPECT_EQ(f.work->g_sortedRows[1], "000");
}

// No list holds another here, so the pairs (0,1), (0,2) and (1,2) are all tested: position 0 is
// shown twice and position 1 once. Index 2 has no later entry to be compared with and never
// appears.
TEST(RemoveSubsumedRowSets, LeavesTheProgressAtTheLastOuterIndexTested)
{
    SubsumedFixture f({RowList({1, 2}), RowList({3, 4}), RowList({5})});

    f.view.RemoveSubsumedRowSets();

    EXPECT_EQ(f.host.events, (std::vector<std::string>{"step 5", "range 1 3", "write", "pos 0", "write", "pos 0",
                                                       "write", "pos 1", "write", "write"}));
    EXPECT_EQ(f.view.m_progress.pos, 1);
}

// With fewer than two entries there is no pair, hence no "pos" event. The range is announced all
// the same, and for the empty list it runs backwards as "range 1 0".
TEST(RemoveSubsumedRowSets, WithoutTermsOrWithOneOnlyShowsAndClearsTheStatus)
{
    for (const std::vector<std::string>& rows : {std::vector<std::string>{}, std::vector<std::string>{"1.;"}}) {
        SubsumedFixture f(rows);

        f.view.RemoveSubsumedRowSets();

        const std::string range = "range 1 " + std::to_string(rows.size());
        EXPECT_EQ(f.host.events, (std::vector<std::string>{"step 5", range, "write", "write"}));
        EXPECT_EQ(f.host.statusShown, (std::vector<std::string>{kProcessing, ""}));
        EXPECT_EQ(f.work->g_sortedRows, rows);
    }
}

// Equal lists contain each other, so the order decides: the first {2, 7} stays and the second is
// marked. Were both marked, the rows 2 and 7 would be left without their term.
TEST(RemoveSubsumedRowSets, OfTwoEqualRowSetsMarksTheLaterOne)
{
    for (const EngineKind engine : kEngines) {
        SubsumedFixture f({RowList({2, 7}), RowList({2, 7}), RowList({2, 8})}, engine);

        f.view.RemoveSubsumedRowSets();

        EXPECT_EQ(f.work->g_sortedRows, (std::vector<std::string>{RowList({2, 7}), "000", RowList({2, 8})}))
            << EngineName(engine);
    }
}

// Entry 1 starts out as "000", which is a mark and no row list. The pair (0,1) is passed over
// without a progress step, (0,2) marks the last entry, and index 1 is skipped as a container,
// which leaves a single "pos 0" in the plain engine's events.
TEST(RemoveSubsumedRowSets, AMarkedEntryIsNeitherTestedNorAContainer)
{
    for (const EngineKind engine : kEngines) {
        SubsumedFixture f({RowList({1, 2, 3}), "000", RowList({1, 2})}, engine);

        f.view.RemoveSubsumedRowSets();

        EXPECT_EQ(f.work->g_sortedRows, (std::vector<std::string>{RowList({1, 2, 3}), "000", "000"})) << EngineName(engine);
        EXPECT_EQ(f.work->g_sortedTerms[1], "T2") << EngineName(engine);
        if (engine == EngineKind::Plain) {
            EXPECT_EQ(f.host.events,
                      (std::vector<std::string>{"step 5", "range 1 3", "write", "pos 0", "write", "write"}));
        }
    }
}

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct ContainmentCase {
    const char* name;
    std::string outer;
    std::string inner;
    bool contained;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const ContainmentCase& c, std::ostream* os) { *os << c.name; }

class ContainmentCases : public testing::TestWithParam<ContainmentCase> {};

// Asks for containment in one direction only; swapping outer and inner would change the answer in
// cases such as "Subset".
TEST_P(ContainmentCases, TellsWhetherEveryInnerRowIsInTheOuterList)
{
    const ContainmentCase& c = GetParam();
    EXPECT_EQ(IsRowSetContained(c.outer, c.inner), c.contained);
}

// The cases rule out shortcuts over the text. "1.;12.;" has "2.;" inside it though row 2 is
// absent, so a plain substring search would wrongly say yes. "5.;13.;20.;" is no unbroken piece of
// "1.;5.;9.;13.;20.;" though its rows are there, so the same search would wrongly say no. The long
// lists differ, if at all, only near their end, and the last one passes from four digits to five.
INSTANTIATE_TEST_SUITE_P(
    Lists, ContainmentCases,
    testing::Values(
        ContainmentCase{"Subset", RowList({1, 2, 3, 4}), RowList({2, 3}), true},
        ContainmentCase{"OneRowMissing", RowList({1, 2, 3, 4}), RowList({3, 5}), false},
        ContainmentCase{"Equal", RowList({4, 9, 17}), RowList({4, 9, 17}), true},
        ContainmentCase{"InnerLonger", RowList({2, 3}), RowList({1, 2, 3}), false},
        ContainmentCase{"InnerLongerSharingAll", RowList({3}), RowList({3, 4}), false},
        ContainmentCase{"RowNumbersNotDigitPrefixes", RowList({1, 12}), RowList({2}), false},
        ContainmentCase{"GapsInTheOuterList", RowList({1, 5, 9, 13, 20}), RowList({5, 13, 20}), true},
        ContainmentCase{"EmptyInnerInAnyList", RowList({1, 2}), "", true},
        ContainmentCase{"EmptyInEmpty", "", "", true},
        ContainmentCase{"EmptyOuterHoldsNoRow", "", RowList({1}), false},
        ContainmentCase{"WholeLongListsCompared", RowList(RowRange(1, 9999)), RowList(RowRange(9990, 9999)), true},
        ContainmentCase{"LastRowOfLongListMissing", RowList(RowRange(1, 9998)), RowList({5, 9999}), false},
        ContainmentCase{"LongListInItself", RowList(RowRange(2, 10000)), RowList(RowRange(2, 10000)), true}),
    [](const testing::TestParamInfo<ContainmentCase>& info) { return info.param.name; });

}  // namespace

}  // namespace torv
