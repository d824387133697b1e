/*
 * Runs the search on rows held in memory and checks the outcome against a run on the same table as
 * a file, against the limits on size and values, and against bounds worked out by hand. Tests that
 * loop over kEngines pass one WorkState from run to run, so anything left by an earlier run or by
 * the other engine would show as a difference. InexactTerm takes that same state and is called
 * before the next run on it. Row numbers in terms count from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/run/Runner.h"
#include "tests/support/RunSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeRun.h"

namespace torv {

namespace {

using Rows = std::vector<std::vector<double>>;

// std::to_string writes six decimals, so 2 becomes "2.000000" and reads back exactly, but
// 1.0000001 would become "1.000000". It suits only values that survive this, as the small whole
// numbers of its caller do.
std::string TableText(const Rows& rows)
{
    std::string text;
    for (const auto& row : rows) {
        for (double v : row)
            text += std::to_string(v) + " ";
        text += "\n";
    }
    return text;
}

RunSettings Settings(const std::string& target, const std::string& mask = "")
{
    RunSettings s;
    s.target = target;
    s.mask = mask;
    s.value = "1";
    s.numbers = true;
    return s;
}

// The same table as rows and as a file: the same terms, list and model; the
// rows write nothing, even when asked to.
TEST(RunRows, GivesWhatARunOnTheSameTableFileGivesAndWritesNothing)
{
    const Rows rows = {{1, 2, 1}, {2, 2, 0}, {3, 1, 1}, {4, 1, 0}, {5, 3, 1}, {2, 3, 0}};
    const TempDir dir;
    const auto table = dir.Write("t.txt", TableText(rows));
    const auto work = std::make_unique<WorkState>();
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        RunSettings settings = Settings("X3.;");
        settings.engine = engine;
        const WholeRun fromFile = RunOnFile(*work, table, dir.Path() / "out", settings);

        settings.outputDir = dir.Path().string();
        const RunOutcome fromRows = RunRows(*work, rows, RequestOf(settings));
        ASSERT_EQ(fromRows.end, RunEnd::Reported);
        ASSERT_TRUE(fromRows.model);
        EXPECT_TRUE(fromRows.filesWritten.empty());
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Torv.txt"));
        // The first entry of each list is left out and the rest must match in order. Both lists
        // need that entry, because begin() + 1 on an empty vector is undefined.
        EXPECT_EQ(std::vector(fromRows.resultList.begin() + 1, fromRows.resultList.end()),
                  std::vector(fromFile.outcome.resultList.begin() + 1, fromFile.outcome.resultList.end()));
        // The path is the one difference allowed between the models, so it is checked on both
        // sides and then cleared on a copy, since the outcome itself is const.
        Model fileModel = *fromFile.outcome.model;
        EXPECT_FALSE(fileModel.tablePath.empty());
        EXPECT_TRUE(fromRows.model->tablePath.empty());
        fileModel.tablePath.clear();
        EXPECT_EQ(ModelText(*fromRows.model), ModelText(fileModel));
        EXPECT_EQ(InexactTerm(*fromRows.model, *work), "");
    }
}

TEST(RunRows, RefusesRowsTheWorkingStateCannotHold)
{
    // The two size cases go one past their limit, and the NaN and the infinity sit in the second
    // row, where a check of the first row alone would miss them.
    const struct {
        const char* name;
        Rows rows;
    } cases[] = {
        {"no rows", {}},
        {"empty rows", {{}, {}}},
        {"a short row", {{1, 2}, {1}}},
        {"too many columns", {std::vector<double>(kMaxCols + 1, 1.0)}},
        {"too many rows", Rows(kMaxRows + 1, {1.0})},
        {"a NaN", {{1, 2}, {std::nan(""), 0}}},
        {"an infinity", {{1, 2}, {0, -std::numeric_limits<double>::infinity()}}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(RunRows(c.rows, RequestOf(Settings("X1.;"))), std::invalid_argument) << c.name;
}

// Rows past 10,000 are refused unless the request allows them; allowed, a
// working state that held a smaller table grows to them, and both engines
// give the same model, the last row's term included.
TEST(RunRows, TakesRowsPastTenThousandOnlyWhenTheRequestAllowsThem)
{
    Rows rows;
    // Every 1,500th row is a target row, which gives seven, the last row among them. The first
    // column wraps at 9973, so row 10500 shares the value 527 with row 527, and only the second
    // column, 87 against 82, tells them apart.
    for (int row = 1; row <= 10500; ++row)
        rows.push_back({static_cast<double>(row % 9973), static_cast<double>(row % 89), row % 1500 == 0 ? 1.0 : 0.0});
    RunRequest request;
    request.targetColumns = {2};
    // 10499 is one row short and 0 allows none. kRowLimit + 1 would leave room for the rows, but
    // is more than a request may ask for.
    for (const int refused : {kMaxRows, 10499, kRowLimit + 1, 0}) {
        request.maxRows = refused;
        EXPECT_THROW(RunRows(rows, request), std::invalid_argument) << refused;
    }
    request.maxRows = 10500;
    const auto work = std::make_unique<WorkState>();
    ASSERT_EQ(RunRows(*work, {{1, 1}, {2, 0}}, RequestOf(Settings("X2.;"))).end, RunEnd::Reported);
    std::vector<std::string> models;
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        request.engine = engine;
        const RunOutcome outcome = RunRows(*work, rows, request);
        ASSERT_EQ(outcome.end, RunEnd::Reported);
        ASSERT_TRUE(outcome.model);
        EXPECT_EQ(outcome.model->targetRows, 7);
        const auto& terms = outcome.model->terms;
        EXPECT_TRUE(std::any_of(terms.begin(), terms.end(), [](const Term& t) {
            return std::find(t.rows.begin(), t.rows.end(), 10500) != t.rows.end();
        }));
        models.push_back(ModelText(*outcome.model));
    }
    EXPECT_EQ(models.front(), models.back());
}

// More target rows than 16 bits can number: the one term lists them all,
// and covers exactly them.
TEST(RunRows, ATermOfMoreThan65536TargetRowsListsEveryOne)
{
    // 66000 would wrap to 464 in 16 bits, so a narrow count or row number would show in the rank,
    // the length of the list or its last entry. The target rows come first and are all the same
    // point, X1 = 0, while the others start at X1 = 1, so one term covers them all.
    constexpr int kTargets = 66000;
    Rows rows(kTargets, {0.0, 1.0});
    for (int n = 1; n <= 4000; ++n)
        rows.push_back({static_cast<double>(n), 0.0});
    RunRequest request;
    request.targetColumns = {1};
    request.maxRows = static_cast<int>(rows.size());
    const auto work = std::make_unique<WorkState>();
    const RunOutcome outcome = RunRows(*work, rows, request);
    ASSERT_EQ(outcome.end, RunEnd::Reported);
    ASSERT_TRUE(outcome.model);
    ASSERT_EQ(outcome.model->terms.size(), 1u);
    const Term& term = outcome.model->terms.front();
    EXPECT_EQ(term.rank, static_cast<unsigned>(kTargets));
    ASSERT_EQ(term.rows.size(), static_cast<std::size_t>(kTargets));
    EXPECT_EQ(term.rows.back(), kTargets);
    EXPECT_EQ(InexactTerm(*outcome.model, *work), "");
}

// A refused run gives its message and no model.
TEST(RunRows, ARefusedRunGivesItsMessageAndNoModel)
{
    const RunOutcome outcome = RunRows({{1, 1}, {2, 0}}, RequestOf(Settings("")));
    EXPECT_EQ(outcome.end, RunEnd::Refused);
    EXPECT_EQ(outcome.messages.size(), 1u);
    EXPECT_FALSE(outcome.model);
}

// Bounds that six digits cannot tell apart: the texts round them to one
// number, the model keeps them and separates the rows.
TEST(ModelBounds, KeepTheDigitsTheTextsRoundAway)
{
    const Rows rows = {{1.0000001, 1}, {1.0000002, 0}, {1.0000003, 1}};
    const auto work = std::make_unique<WorkState>();
    const RunOutcome outcome = RunRows(*work, rows, RequestOf(Settings("X2.;")));
    ASSERT_TRUE(outcome.model);
    ASSERT_EQ(outcome.model->terms.size(), 2u);
    const auto ofRow1 = std::find_if(outcome.model->terms.begin(), outcome.model->terms.end(),
                                     [](const Term& t) { return t.rows == std::vector<int>{1}; });
    ASSERT_NE(ofRow1, outcome.model->terms.end());
    ASSERT_EQ(ofRow1->factors.size(), 1u);
    const Factor& factor = ofRow1->factors[0];
    // Row 1 itself gives the inclusive lower bound and non-target row 2 the exclusive upper one.
    // The comparison has to be exact, since a bound that had passed through six-digit text would
    // come back as 1.
    EXPECT_EQ(factor.lower, 1.0000001);
    EXPECT_TRUE(factor.lowerInclusive);
    EXPECT_EQ(factor.upper, 1.0000002);
    EXPECT_FALSE(factor.upperInclusive);
    const auto& list = outcome.resultList;
    EXPECT_NE(std::find(list.begin(), list.end(), "( 1. <= X1 < 1. )"), list.end());
    EXPECT_EQ(InexactTerm(*outcome.model, *work), "");
}

// A later pass of a term bounds X4 again, more narrowly, with a row the
// first pass never reached. The first factor on X4 alone would admit the
// non-target row 1, so the text, like the model, takes the narrower bounds.
TEST(ModelBounds, AColumnBoundedTwiceKeepsItsNarrowerBounds)
{
    // With X2 and X3 masked, row 5 is X1 = 0, X4 = -1, X5 = 0. Non-target row 1 differs from it
    // only in X4, at 0, and non-target row 7 only in X5, at -1, so its term needs both X4 < 0 and
    // X5 > -1. The negative zeros compare equal to 0 and must not separate rows.
    const Rows rows = {
        {0.0, -0.0, 1, 0.0, 0, 0},   {-0.0, -0.0, -0.0, 0, -1, 0}, {1, 0.0, 1, 0.0, 1, 1},
        {1, -0.0, -1, 1, -0.0, 0},   {-0.0, 0.0, -1, -1, -0.0, 1}, {0, -0.0, 0, 1, -1, 0},
        {-0.0, 0.0, 0.0, -1, -1, 0}, {1, -0.0, 1, -0.0, 0, 1},     {-0.0, -1, 1, 1, -0.0, 1},
    };
    const auto work = std::make_unique<WorkState>();
    for (const EngineKind engine : kEngines) {
        SCOPED_TRACE(EngineName(engine));
        RunSettings settings = Settings("X6.;", "X2.;X3.;");
        settings.engine = engine;
        const RunOutcome outcome = RunRows(*work, rows, RequestOf(settings));
        ASSERT_TRUE(outcome.model);
        const auto& list = outcome.resultList;
        ASSERT_NE(std::find(list.begin(), list.end(), "( -1. <= X4 < 0. )  &  ( -1. < X5 <= 0. )"), list.end());
        const auto term = std::find_if(outcome.model->terms.begin(), outcome.model->terms.end(),
                                       [](const Term& t) { return t.rows == std::vector<int>{5}; });
        ASSERT_NE(term, outcome.model->terms.end());
        // Both bounds on X4 end up in one factor, which leaves two and not three. Factor columns
        // count from 1, so 4 is X4, whereas targetColumns in a request counts from 0.
        ASSERT_EQ(term->factors.size(), 2u);
        EXPECT_EQ(term->factors[0].column, 4);
        EXPECT_EQ(term->factors[0].lower, -1.0);
        EXPECT_EQ(term->factors[0].upper, 0.0);
        EXPECT_FALSE(term->factors[0].upperInclusive);
        EXPECT_FALSE(term->Covers(rows[0]));
        EXPECT_EQ(InexactTerm(*outcome.model, *work), "");
    }
}

}  // namespace

}  // namespace torv
