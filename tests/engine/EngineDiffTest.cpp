#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/WholeRun.h"

namespace torv {

namespace {

// Kinds of random tables: each stresses another part of the search.
enum class Cells { FewLevels, SignedZeros, Reals, ManyLevels, Trend };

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
    }
    return "0";
}

std::string RandomTable(std::mt19937_64& rng, const TableShape& shape)
{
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

RunSettings RandomSettings(std::mt19937_64& rng, int cols)
{
    RunSettings s;
    s.value = "1";
    // Mostly the last column with value 1; sometimes another column and value.
    const int target = rng() % 4 == 0 ? static_cast<int>(rng() % cols) + 1 : cols;
    s.target = "X" + std::to_string(target) + ".;";
    if (target != cols)
        s.value = std::to_string(rng() % 3);
    for (int c = 1; c <= cols; ++c)
        if (c != target && rng() % 5 == 0)
            s.mask += "X" + std::to_string(c) + ".;";
    s.inverse = rng() % 2 == 1;
    s.numbers = rng() % 2 == 1;
    // A third of the runs let terms keep some non-target rows.
    if (rng() % 3 == 0)
        s.tolerance = static_cast<double>(1 + rng() % 50) / 100.0;
    return s;
}

void ExpectSameRuns(const TableShape& shape, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    const TempDir dir;
    const auto table = dir.Write("table.txt", RandomTable(rng, shape));
    const RunSettings settings = RandomSettings(rng, shape.cols);
    // One working state per engine for all runs, as in the program: every
    // run loads its table anew.
    static const auto plainWork = std::make_unique<WorkState>();
    static const auto fastWork = std::make_unique<WorkState>();
    RunSettings plainSettings = settings;
    plainSettings.engine = EngineKind::Plain;
    // The same folder for both engines, since the status names it; each run empties it first.
    const WholeRun plain = RunOnFile(*plainWork, table, dir.Path() / "out", plainSettings);
    const WholeRun fast = RunOnFile(*fastWork, table, dir.Path() / "out", settings);

    const std::string where = "seed " + std::to_string(seed) + ", " + std::to_string(shape.rows) + " x " +
                              std::to_string(shape.cols) + ", target " + settings.target + " value " + settings.value +
                              " mask " + settings.mask + (settings.inverse ? " inverse" : "") +
                              (settings.numbers ? " numbers" : "") + " tolerance " + std::to_string(settings.tolerance);
    ASSERT_EQ(fast.events, plain.events) << where;
    ASSERT_EQ(fast.outcome.resultList, plain.outcome.resultList) << where;
    ASSERT_EQ(fast.outcome.status, plain.outcome.status) << where;
    ASSERT_EQ(fast.torv, plain.torv) << where;
    ASSERT_EQ(fast.znw, plain.znw) << where;
    ASSERT_EQ(fast.rimp, plain.rimp) << where;
    ASSERT_EQ(fast.outcome.model.has_value(), plain.outcome.model.has_value()) << where;
    if (plain.outcome.model) {
        ASSERT_EQ(ModelText(*fast.outcome.model), ModelText(*plain.outcome.model)) << where;
        ASSERT_EQ(InexactTerm(*plain.outcome.model, *plainWork), "") << where;
    }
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
                    DiffCase{"LongManyLevels", Cells::ManyLevels, 2500, 3000, 3, 3}),
    [](const testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace torv
