#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/run/Runner.h"
#include "tests/support/RunSettings.h"
#include "core/model/Tolerance.h"
#include "tests/support/WholeRun.h"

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
// excludes. Row 5 has a term of one pass, ( 0. < X2 < 1. ), whatever the
// tolerance.
//   X1 X2  X3 (target)
//   1  1    1
//   1  0    0
//   0  1    0
//   0  0    0
//   0  0.5  1
const std::vector<std::vector<double>> kRows = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0.5, 1}};

struct ToleranceCase {
    const char* name;
    double tolerance;
    bool exact;  // whether row 1 still gets its exact term
};

void PrintTo(const ToleranceCase& c, std::ostream* os) { *os << c.name; }

class ToleranceRun : public testing::TestWithParam<std::tuple<ToleranceCase, EngineKind>> {};

TEST_P(ToleranceRun, StopsTheFactorsOnceTheTermKeepsFewEnoughRows)
{
    const auto& [c, engine] = GetParam();
    RunSettings settings;
    settings.target = "X3.;";
    settings.value = "1";
    settings.numbers = true;
    settings.tolerance = c.tolerance;
    settings.engine = engine;
    const RunOutcome outcome = RunRows(kRows, RequestOf(settings));
    ASSERT_TRUE(outcome.model);
    const Model& model = *outcome.model;
    EXPECT_EQ(model.tolerance, c.tolerance);

    // Three non-target rows: one of them may stay inside from a tolerance of 1/3 on.
    if (c.exact) {
        // Both of rank 1, the term of row 5 listed first.
        ASSERT_EQ(model.terms.size(), 2u);
        EXPECT_EQ(model.terms[0].rows, std::vector<int>{5});
        EXPECT_EQ(model.terms[1].rows, std::vector<int>{1});
        EXPECT_EQ(model.terms[1].factors.size(), 2u);
        for (const Term& term : model.terms)
            EXPECT_TRUE(term.nonTargetRows.empty());
        return;
    }
    // Without its second factor the term of row 1 also covers row 5, whose
    // X2 of 0.5 lies in (0, 1], and the term of row 5 is subsumed by it.
    ASSERT_EQ(model.terms.size(), 1u);
    const Term& term = model.terms[0];
    EXPECT_EQ(term.rank, 2u);
    EXPECT_EQ(term.rows, (std::vector<int>{1, 5}));
    EXPECT_EQ(term.nonTargetRows, std::vector<int>{3});
    ASSERT_EQ(term.factors.size(), 1u);
    const Factor& f = term.factors[0];
    EXPECT_EQ(f.column, 2);
    EXPECT_EQ(f.lower, 0.0);
    EXPECT_FALSE(f.lowerInclusive);
    EXPECT_EQ(f.upper, 1.0);
    EXPECT_TRUE(f.upperInclusive);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToleranceRun,
    testing::Combine(testing::Values(ToleranceCase{"Exact", 0.0, true}, ToleranceCase{"BelowOneRow", 0.33, true},
                                     ToleranceCase{"OneRow", 1.0 / 3.0, false}, ToleranceCase{"Half", 0.5, false},
                                     ToleranceCase{"AlmostAll", 0.99, false}),
                     testing::ValuesIn(kEngines)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == EngineKind::Plain ? "Plain" : "Fast");
    });

}  // namespace

}  // namespace torv
