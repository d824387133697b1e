#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/engine/TermSearch.h"
#include "tests/support/ShapedTables.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeRun.h"

namespace torv {

namespace {

// Kinds of random tables: each stresses another part of the search. The
// last ones are the shapes of ShapedTables.h, in their order.
enum class Cells {
    FewLevels,
    SignedZeros,
    Reals,
    ManyLevels,
    Trend,
    OneRowPerPass,
    EqualTargets,
    Staircase,
    FewNonTargets,
    Twins,
    Binary,
    FewDifferences,
    TwinRows,
    TiedTwinRows,
    RandomDifferences,
    MostlyTargets,
    NearClasses,
    ClassDifferences,
    MirroredClassDifferences
};

struct TableShape {
    int rows;
    int cols;
    Cells cells;
};

std::string Cell(std::mt19937_64& rng, Cells cells, int row, int rows)
{
    switch (cells) {
    case Cells::FewLevels:
        return std::to_string(rng() % 3);
    case Cells::SignedZeros: {
        static const char* const texts[] = {"0", "-0", "1", "-1", "0.0", "-0.0"};
        return texts[rng() % 6];
    }
    case Cells::Reals:
        return std::to_string(static_cast<int>(rng() % 40) - 10) + "." + std::to_string(rng() % 10);
    case Cells::ManyLevels:
        return std::to_string(rng() % 1000);
    case Cells::Trend:
        return std::to_string(row * 50 / rows + static_cast<int>(rng() % 3));
    default:
        break;
    }
    return "0";
}

std::string RandomTable(std::mt19937_64& rng, const TableShape& shape)
{
    if (shape.cells >= Cells::OneRowPerPass)
        return ShapedTable(rng, static_cast<Shape>(static_cast<int>(shape.cells) - static_cast<int>(Cells::OneRowPerPass)),
                           shape.rows, shape.cols);
    std::string text;
    std::vector<std::string> previous;
    for (int r = 0; r < shape.rows; ++r) {
        std::vector<std::string> cells;
        // Repeated rows give collisions and equal row sets.
        if (!previous.empty() && rng() % 8 == 0) {
            cells = previous;
            cells.back() = rng() % 2 ? "1" : "0";
        } else {
            for (int c = 0; c + 1 < shape.cols; ++c)
                cells.push_back(Cell(rng, shape.cells, r, shape.rows));
            cells.push_back(rng() % 2 ? "1" : "0");
        }
        for (const std::string& cell : cells)
            text += cell + " ";
        text += "\n";
        previous = cells;
    }
    return text;
}

// The settings of a case whose target rows hold 1 in the target column.
RunSettings TargetOne(const std::string& target, const std::string& mask, bool inverse, bool numbers,
                      double tolerance = 0.0)
{
    RunSettings s;
    s.target = target;
    s.value = "1";
    s.mask = mask;
    s.inverse = inverse;
    s.numbers = numbers;
    s.tolerance = tolerance;
    return s;
}

RunSettings RandomSettings(std::mt19937_64& rng, int cols)
{
    RunSettings s;
    s.value = "1";
    // Mostly the last column with value 1; sometimes another column and value.
    const int target = rng() % 4 == 0 ? static_cast<int>(rng() % cols) + 1 : cols;
    s.target = "X" + std::to_string(target) + ".;";
    if (target != cols)
        s.value = std::to_string(rng() % 3);
    // A third of the runs mask nothing: a mask on a wide table nearly always
    // hides what makes equal target rows differ from the others.
    const bool masked = rng() % 3 != 0;
    for (int c = 1; c <= cols && masked; ++c)
        if (c != target && rng() % 5 == 0)
            s.mask += "X" + std::to_string(c) + ".;";
    s.inverse = rng() % 2 == 1;
    s.numbers = rng() % 2 == 1;
    // A third of the runs let terms keep some non-target rows.
    if (rng() % 3 == 0)
        s.tolerance = static_cast<double>(1 + rng() % 50) / 100.0;
    return s;
}

void ExpectSameWholeRuns(const WholeRun& plain, const WholeRun& fast, const WorkState& plainWork, const std::string& where)
{
    ASSERT_EQ(fast.events, plain.events) << where;
    ASSERT_EQ(fast.outcome.resultList, plain.outcome.resultList) << where;
    ASSERT_EQ(fast.outcome.status, plain.outcome.status) << where;
    ASSERT_EQ(fast.torv, plain.torv) << where;
    ASSERT_EQ(fast.znw, plain.znw) << where;
    ASSERT_EQ(fast.rimp, plain.rimp) << where;
    ASSERT_EQ(fast.outcome.model.has_value(), plain.outcome.model.has_value()) << where;
    if (plain.outcome.model) {
        ASSERT_EQ(ModelText(*fast.outcome.model), ModelText(*plain.outcome.model)) << where;
        ASSERT_EQ(InexactTerm(*plain.outcome.model, plainWork), "") << where;
        ASSERT_EQ(FalseTermText(*plain.outcome.model, plainWork, plain.rimp), "") << where;
    }
}

// Runs both engines on the table and expects the same events, list,
// status, files and model; gives the plain engine's model.
std::optional<Model> ExpectSameRunsOn(const std::string& tableText, const RunSettings& settings, const std::string& about)
{
    const TempDir dir;
    const auto table = dir.Write("table.txt", tableText);
    // One working state per engine for all runs, as in the program: every
    // run loads its table anew.
    static const auto plainWork = std::make_unique<WorkState>();
    static const auto fastWork = std::make_unique<WorkState>();
    RunSettings plainSettings = settings;
    plainSettings.engine = EngineKind::Plain;
    // The same folder for both engines, since the status names it; each run empties it first.
    const WholeRun plain = RunOnFile(*plainWork, table, dir.Path() / "out", plainSettings);
    const WholeRun fast = RunOnFile(*fastWork, table, dir.Path() / "out", settings);
    ExpectSameWholeRuns(plain, fast, *plainWork,
                        about + ", target " + settings.target + " value " + settings.value + " mask " + settings.mask +
                            (settings.inverse ? " inverse" : "") + (settings.numbers ? " numbers" : "") +
                            " tolerance " + std::to_string(settings.tolerance));
    return plain.outcome.model;
}

void ExpectSameRuns(const TableShape& shape, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    const std::string table = RandomTable(rng, shape);
    const RunSettings settings = RandomSettings(rng, shape.cols);
    ExpectSameRunsOn(table, settings,
                     "seed " + std::to_string(seed) + ", " + std::to_string(shape.rows) + " x " + std::to_string(shape.cols));
}

struct DiffCase {
    const char* name;
    Cells cells;
    int minRows;
    int maxRows;
    int maxCols;
    int tables;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }

class EngineDiff : public testing::TestWithParam<DiffCase> {};

TEST_P(EngineDiff, BothEnginesShowAndWriteTheSame)
{
    const DiffCase& c = GetParam();
    std::mt19937_64 shapes(static_cast<std::uint64_t>(c.cells) * 7919 + c.maxRows);
    for (int i = 0; i < c.tables; ++i) {
        const TableShape shape{c.minRows + static_cast<int>(shapes() % (c.maxRows - c.minRows + 1)),
                               2 + static_cast<int>(shapes() % (c.maxCols - 1)), c.cells};
        ExpectSameRuns(shape, shapes());
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    RandomTables, EngineDiff,
    testing::Values(DiffCase{"FewLevels", Cells::FewLevels, 2, 30, 7, 1500},
                    DiffCase{"SignedZeros", Cells::SignedZeros, 2, 25, 6, 600},
                    DiffCase{"Reals", Cells::Reals, 2, 40, 6, 600},
                    DiffCase{"ManyLevels", Cells::ManyLevels, 2, 60, 5, 300},
                    DiffCase{"WideFewLevels", Cells::FewLevels, 40, 80, 30, 100},
                    // Windows of more than a thousand rows, found from the sorted columns.
                    DiffCase{"LongTrend", Cells::Trend, 2500, 3000, 3, 3},
                    DiffCase{"LongManyLevels", Cells::ManyLevels, 2500, 3000, 3, 3},
                    DiffCase{"OneRowPerPass", Cells::OneRowPerPass, 10, 150, 5, 150},
                    // Wide enough that a pass reads only the columns a row differs in.
                    DiffCase{"WideOneRowPerPass", Cells::OneRowPerPass, 60, 200, 40, 60},
                    DiffCase{"EqualTargets", Cells::EqualTargets, 5, 200, 6, 200},
                    DiffCase{"Staircase", Cells::Staircase, 5, 200, 4, 150},
                    DiffCase{"FewNonTargets", Cells::FewNonTargets, 5, 200, 5, 200},
                    DiffCase{"Twins", Cells::Twins, 6, 150, 8, 200},
                    DiffCase{"Binary", Cells::Binary, 4, 120, 12, 200},
                    // Classes large enough for lists of differences, and wide enough for several per row.
                    DiffCase{"FewDifferences", Cells::FewDifferences, 40, 250, 30, 150},

                    // Wide enough for the lists of differences, long enough for threads.
                    DiffCase{"TwinRows", Cells::TwinRows, 8, 200, 12, 150},
                    DiffCase{"WideTwinRows", Cells::TwinRows, 2100, 2600, 60, 3},
                    // Passes long enough to be read from the sorted columns, with ties at their ends.
                    DiffCase{"TiedTwinRows", Cells::TiedTwinRows, 120, 320, 12, 80},
                    DiffCase{"LongTiedTwinRows", Cells::TiedTwinRows, 1200, 1600, 30, 3},
                    // Differences of up to three words of bits a row.
                    DiffCase{"RandomDifferences", Cells::RandomDifferences, 40, 160, 160, 40},
                    // Enough non-target rows for the passes to drop rows by the masks of the index,
                    // and enough tables for some whose rows differ in too many columns for lists.
                    DiffCase{"LongRandomDifferences", Cells::RandomDifferences, 300, 500, 80, 30},
                    // Covers of hundreds of rows, many of them kept as rank intervals.
                    DiffCase{"MostlyTargets", Cells::MostlyTargets, 600, 1600, 5, 25},
                    // Terms of more factors than are written until the report, some of them
                    // covering only the target rows equal to their own long before their last pass.
                    DiffCase{"NearClasses", Cells::NearClasses, 150, 450, 60, 40},
                    // Terms whose covers hold other classes of equal target rows, which later
                    // factors keep out or not, and the passes that stop once none can.
                    DiffCase{"ClassDifferences", Cells::ClassDifferences, 100, 500, 60, 60},
                    // Few columns, so that later factors often fall on those the classes differ in.
                    DiffCase{"NarrowClassDifferences", Cells::ClassDifferences, 30, 300, 12, 200},
                    // The same mirrored, so that the rows on either side of the own value are
                    // the ones that may let a later factor keep a class out.
                    DiffCase{"NarrowMirroredClassDifferences", Cells::MirroredClassDifferences, 30, 300, 12, 200}),
    [](const testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

// Every third row an all-zero target row, the others one non-zero cell,
// in turn over the columns but the first, whose value falls row by row: a
// pass excludes a row or two, and a term holds a factor on nearly every
// column. It begins with target rows below every other row in every
// column, which have short terms, then two equal target rows before all
// non-target rows, so that the second has the first's term.
std::string LongTermsTable(int rows, int cols)
{
    const int inputs = cols - 1;
    std::string text;
    const auto add = [&](std::vector<int> row) {
        for (int v : row)
            text += std::to_string(v) + " ";
        text += "\n";
    };
    for (int k = 1; k <= 3; ++k) {
        std::vector<int> row(cols, -k);
        row[0] = -1000 * k;
        row.back() = 1;
        add(row);
    }
    std::vector<int> zeros(cols, 0);
    zeros.back() = 1;
    add(zeros);
    add(zeros);
    int value = rows;
    for (int r = 5; r < rows; ++r) {
        std::vector<int> row(cols, 0);
        if (r % 3 == 0)
            row.back() = 1;
        else
            row[1 + r % (inputs - 1)] = value--;
        add(row);
    }
    return text;
}

TEST(LongTerms, AreBuiltAgainForTheReportAsTheyWereFound)
{
    const std::string table = LongTermsTable(150, 41);
    const struct {
        const char* about;
        const char* mask;
        bool inverse;
        bool numbers;
        double tolerance;
        bool longTermReported;
        std::size_t minTerms;
    } cases[] = {
        {"plain run", "", false, false, 0.0, true, 2},
        {"with row numbers", "", false, true, 0.0, true, 2},
        {"masked column", "X1.;", false, true, 0.0, true, 1},
        {"within a tolerance", "", false, false, 0.02, true, 2},
        {"inverse", "", true, true, 0.0, false, 2},
    };
    for (const auto& c : cases) {
        const std::optional<Model> model =
            ExpectSameRunsOn(table, TargetOne("X41.;", c.mask, c.inverse, c.numbers, c.tolerance), c.about);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(model) << c.about;
        // The case reaches the terms that wait to be built again.
        const bool longReported = std::any_of(model->terms.begin(), model->terms.end(),
                                              [](const Term& t) { return t.factors.size() > kLongTermFactors; });
        EXPECT_EQ(longReported, c.longTermReported) << c.about;
        EXPECT_GE(model->terms.size(), c.minTerms) << c.about;
    }
}

// Rows times searched columns past half a million: the index's ranks by
// row take large pages of their own, mapped in before the columns are
// sorted on every thread. Few target rows keep the plain engine quick.
TEST(LargeIndex, GivesTheSameRunsAsThePlainEngine)
{
    constexpr int kRows = 10000;
    constexpr int kCols = 60;
    std::mt19937_64 rng(23);
    std::string table;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c + 1 < kCols; ++c)
            table += std::to_string(rng() % 1000) + " ";
        table += rng() % 300 == 0 ? "1\n" : "0\n";
    }
    const struct {
        const char* about;
        const char* mask;
        bool numbers;
    } cases[] = {
        {"every column", "", false},
        {"masked columns, with row numbers", "X2.;X31.;", true},
    };
    for (const auto& c : cases)
        ExpectSameRunsOn(table, TargetOne("X60.;", c.mask, false, c.numbers), c.about);
}

}  // namespace

}  // namespace torv
