#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CTORV_SiView.h"
#include "Tolerance.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

namespace torv {

namespace {

struct AllowedCase {
    double tolerance;
    int nonTargetRows;
    int allowed;
};

TEST(AllowedNonTargetRows, IsTheWholePartOfTheShare)
{
    const AllowedCase cases[] = {
        {0.0, 100, 0}, {0.05, 19, 0}, {0.05, 20, 1}, {0.29, 100, 29}, {1.0 / 3.0, 3, 1}, {0.33, 3, 0}, {0.999, 1, 0},
    };
    for (const AllowedCase& c : cases)
        EXPECT_EQ(AllowedNonTargetRows(c.tolerance, c.nonTargetRows), c.allowed) << c.tolerance << " of " << c.nonTargetRows;
}

// Target row 1 needs two passes for an exact term: its first factor, on X2,
// keeps the non-target row 3 inside, which the second factor, on X1, then
// excludes. Row 5 has one term of one pass, whatever the tolerance.
//   X1 X2  X3 (target)
//   1  1    1
//   1  0    0
//   0  1    0
//   0  0    0
//   0  0.5  1
constexpr const char* kTable = "1 1 1\n1 0 0\n0 1 0\n0 0 0\n0 0.5 1\n";

struct ToleranceCase {
    const char* name;
    double tolerance;
    bool exact;  // whether row 1 still gets its exact term
};

void PrintTo(const ToleranceCase& c, std::ostream* os) { *os << c.name; }

class ToleranceSearch : public testing::TestWithParam<std::tuple<ToleranceCase, CTORV_SiView::Engine>> {};

TEST_P(ToleranceSearch, StopsTheFactorsOnceTheTermKeepsFewEnoughRows)
{
    const auto& [c, engine] = GetParam();
    TempDir dir;
    const auto path = dir.Write("table.txt", kTable);
    auto work = std::make_unique<WorkState>();
    RecordingHost host;
    CTORV_SiView view(*work, host);
    host.nextChoice = {path.string(), "table.txt"};
    view.OnOpenTable();
    view.m_engine = engine;
    view.m_strTarget = "X3.;";
    view.m_strValue = "1";
    view.m_tolerance = c.tolerance;
    ASSERT_TRUE(view.ValidateRunInputs());
    view.ClassifyAndSearch();

    // Three non-target rows: one of them may stay inside from a tolerance of 1/3 on.
    const std::vector<std::string> terms = {
        c.exact ? "( 0. < X2 <= 1. )  &  ( 0. < X1 <= 1. )  &  " : "( 0. < X2 <= 1. )  &  ",
        "( 0. < X2 < 1. )  &  ",
    };
    EXPECT_EQ(work->g_terms, terms);
    // Without the second factor the term also covers row 5, whose X2 of 0.5 lies in (0, 1].
    EXPECT_EQ(work->g_termRows, (std::vector<std::string>{c.exact ? "1.;" : "1.;5.;", "5.;"}));
    EXPECT_EQ(work->g_termCover, (std::vector<unsigned>{c.exact ? 1u : 2u, 1u}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToleranceSearch,
    testing::Combine(testing::Values(ToleranceCase{"Exact", 0.0, true}, ToleranceCase{"BelowOneRow", 0.33, true},
                                     ToleranceCase{"OneRow", 1.0 / 3.0, false}, ToleranceCase{"Half", 0.5, false},
                                     ToleranceCase{"AlmostAll", 0.99, false}),
                     testing::Values(CTORV_SiView::Engine::Plain, CTORV_SiView::Engine::Fast)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == CTORV_SiView::Engine::Plain ? "Plain" : "Fast");
    });

}  // namespace

}  // namespace torv
