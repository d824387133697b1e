#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/classify/BoxSearch.h"
#include "core/classify/Prediction.h"

namespace torv {

namespace {

constexpr double kOpen = std::numeric_limits<double>::infinity();

// Four class rows in the square [2, 3] x [2, 3], and one other row beyond
// each of its sides: a box must take four walls, each midway to the other
// row it keeps out.
const TableRows kSquare = {
    {2, 2, 1}, {3, 3, 1}, {2, 3, 1}, {3, 2, 1}, {0, 2, 0}, {5, 3, 0}, {2, 0, 0}, {3, 5, 0},
};
const std::vector<char> kSquareClass = {1, 1, 1, 1, 0, 0, 0, 0};

std::vector<int> Rows(int count)
{
    std::vector<int> rows(count);
    for (int r = 0; r < count; ++r)
        rows[r] = r;
    return rows;
}

TEST(GrowBox, TakesTheWallOfMostGainFirstAndStopsWhenNoOtherRowIsInside)
{
    // Every first wall keeps 4 class rows of 7 (gain 0.77); the first column
    // and the lower side come first. With x >= 1 the upper wall of x and
    // both of y keep 4 of 6 (0.89); x <= 4 comes first, then y >= 1, y <= 4.
    const std::vector<BoxWall> walls = GrowBox(kSquare, kSquareClass, {0, 1}, Rows(8));
    ASSERT_EQ(walls.size(), 4u);
    const BoxWall expected[] = {{0, false, 1.0, true}, {0, true, 4.0, true}, {1, false, 1.0, true}, {1, true, 4.0, true}};
    for (std::size_t w = 0; w < 4; ++w) {
        EXPECT_EQ(walls[w].column, expected[w].column) << w;
        EXPECT_EQ(walls[w].upper, expected[w].upper) << w;
        EXPECT_EQ(walls[w].at, expected[w].at) << w;
        EXPECT_EQ(walls[w].inclusive, expected[w].inclusive) << w;
    }
}

// GrowBox as literally as it is told: at every wall, each column's rows
// still inside sorted afresh and every cut between two values scored.
std::vector<BoxWall> LiteralGrowBox(const TableRows& rows, const std::vector<char>& inClass,
                                    const std::vector<int>& columns, std::vector<int> inside)
{
    std::vector<BoxWall> walls;
    for (;;) {
        int p0 = 0;
        for (int r : inside)
            p0 += inClass[r] != 0;
        const int n0 = static_cast<int>(inside.size()) - p0;
        if (p0 == 0 || n0 == 0)
            return walls;
        const double base = std::log2(static_cast<double>(p0) / (p0 + n0));
        const auto gain = [&](int p, int n) { return p == 0 ? 0.0 : p * (std::log2(static_cast<double>(p) / (p + n)) - base); };
        double bestGain = 1e-9;
        BoxWall best;
        bool found = false;
        for (int col : columns) {
            std::vector<int> order = inside;
            std::sort(order.begin(), order.end(), [&](int a, int b) { return rows[a][col] < rows[b][col]; });
            int p = 0;
            int n = 0;
            for (std::size_t i = 0; i < order.size(); ++i) {
                const double before = rows[order[i > 0 ? i - 1 : 0]][col];
                const double here = rows[order[i]][col];
                if (i > 0 && before != here) {
                    const double mid = before + (here - before) / 2.0;
                    if (gain(p, n) > bestGain) {
                        bestGain = gain(p, n);
                        best = mid < here ? BoxWall{col, true, mid, true} : BoxWall{col, true, here, false};
                        found = true;
                    }
                    if (gain(p0 - p, n0 - n) > bestGain) {
                        bestGain = gain(p0 - p, n0 - n);
                        best = mid > before ? BoxWall{col, false, mid, true} : BoxWall{col, false, before, false};
                        found = true;
                    }
                }
                (inClass[order[i]] ? p : n) += 1;
            }
        }
        if (!found)
            return walls;
        walls.push_back(best);
        std::erase_if(inside, [&](int r) { return !best.Admits(rows[r][best.column]); });
    }
}

TEST(GrowBox, TheSameWallsAsALiteralScanOnRandomTables)
{
    // Few values and many, a column no grow row varies in, grow rows that
    // are a part of the table: the walls must be those of the plain scan.
    // A class in a narrow band of the last column puts the best walls
    // amid that column's bins, after columns that only noise divides.
    std::mt19937_64 random(7);
    const struct {
        int rows;
        int columns;
        int values;  // per column; 0 for reals
        bool band;   // the class in a band of the last column, else in the lower half of the first
    } shapes[] = {{40, 3, 2, false},   {200, 6, 4, false},  {300, 4, 0, false}, {500, 12, 20, false},
                  {150, 2, 0, false},  {500, 6, 100, false}, {600, 4, 0, true},  {800, 5, 150, true}};
    for (const auto& shape : shapes) {
        for (int trial = 0; trial < 5; ++trial) {
            TableRows rows(shape.rows, std::vector<double>(shape.columns + 1));
            std::vector<char> inClass(shape.rows);
            const double scale = shape.values > 0 ? shape.values / 100.0 : 1.0;
            for (int r = 0; r < shape.rows; ++r) {
                for (int c = 0; c < shape.columns; ++c)
                    rows[r][c] = shape.values > 0 ? static_cast<double>(random() % shape.values)
                                                  : static_cast<double>(random() % 100000) / 1000.0;
                rows[r][shape.columns] = 5.0;
                // A class that leans on a column, so that boxes have something to find.
                const double x = rows[r][shape.band ? shape.columns - 1 : 0];
                const bool leans = shape.band ? x >= 40.0 * scale && x < 48.0 * scale : x < 50.0 * scale;
                inClass[r] = leans != (random() % 4 == 0);
            }
            std::vector<int> columns;
            for (int c = 0; c <= shape.columns; ++c)
                if (c != 1 || shape.columns < 3)
                    columns.push_back(c);
            std::vector<int> grow;
            for (int r = 0; r < shape.rows; ++r)
                if (trial == 0 || random() % 3 != 0)
                    grow.push_back(r);
            const std::vector<BoxWall> walls = GrowBox(rows, inClass, columns, grow);
            const std::vector<BoxWall> literal = LiteralGrowBox(rows, inClass, columns, grow);
            ASSERT_EQ(walls.size(), literal.size()) << shape.rows << " rows, trial " << trial;
            for (std::size_t w = 0; w < walls.size(); ++w) {
                EXPECT_EQ(walls[w].column, literal[w].column) << w;
                EXPECT_EQ(walls[w].upper, literal[w].upper) << w;
                EXPECT_EQ(walls[w].at, literal[w].at) << w;
                EXPECT_EQ(walls[w].inclusive, literal[w].inclusive) << w;
            }
        }
    }
}

TEST(GrowBox, AWallBetweenNeighbouringDoublesKeepsItsSide)
{
    const double a = 1.0;
    const double b = std::nextafter(a, 2.0);
    const TableRows rows = {{a}, {b}};
    const std::vector<BoxWall> upper = GrowBox(rows, {1, 0}, {0}, {0, 1});
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_TRUE(upper[0].Admits(a));
    EXPECT_FALSE(upper[0].Admits(b));
    const std::vector<BoxWall> lower = GrowBox(rows, {0, 1}, {0}, {0, 1});
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_FALSE(lower[0].Admits(a));
    EXPECT_TRUE(lower[0].Admits(b));
}

TEST(PrunedLength, KeepsTheWallsThatScoreBestOnTheHeldOutRows)
{
    // Column 0 only: x <= 10 then x <= 5 then x <= 2.
    const std::vector<BoxWall> walls = {{0, true, 10.0, true}, {0, true, 5.0, true}, {0, true, 2.0, true}};
    const TableRows rows = {{1}, {3}, {4}, {7}, {12}};
    struct Case {
        std::vector<char> inClass;
        std::size_t expected;
    };
    const Case cases[] = {
        // Held-out class rows up to 7, other rows only beyond: one wall.
        {{1, 1, 1, 1, 0}, 1},
        // Row 7 is of another class: (3 - 0) / 3 with two walls beats (3 - 1) / 4.
        {{1, 1, 1, 0, 0}, 2},
        // Only 1 is of the class: three walls, (1 - 0) / 1.
        {{1, 0, 0, 0, 0}, 3},
        // Of equal scores, the fewest walls: nothing held out is of the class.
        {{0, 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrunedLength(rows, c.inClass, walls, Rows(5)), c.expected);
}

TEST(SearchBoxes, OneBoxPerClusterWithTheRowsItCovers)
{
    // Class rows around x = 0..3 and x = 20..21; other rows at 10..13.
    TableRows rows;
    std::vector<char> inClass;
    for (double x : {0.0, 1.0, 2.0, 3.0, 20.0, 21.0}) {
        rows.push_back({x});
        inClass.push_back(1);
    }
    for (double x : {10.0, 11.0, 12.0, 13.0}) {
        rows.push_back({x});
        inClass.push_back(0);
    }
    BoxSearchOptions options;
    options.pruneShare = 0.0;
    const std::vector<Term> terms = SearchBoxes(rows, inClass, {0}, options);
    ASSERT_EQ(terms.size(), 2u);
    // The larger first: x <= 6.5, open below; then x >= 16.5, open above.
    EXPECT_EQ(terms[0].number, 1);
    EXPECT_EQ(terms[0].rank, 4u);
    EXPECT_EQ(terms[0].rows, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(terms[0].factors.size(), 1u);
    EXPECT_EQ(terms[0].factors[0].column, 1);
    EXPECT_EQ(terms[0].factors[0].lower, -kOpen);
    EXPECT_EQ(terms[0].factors[0].upper, 6.5);
    EXPECT_EQ(terms[1].rank, 2u);
    EXPECT_EQ(terms[1].rows, (std::vector<int>{5, 6}));
    EXPECT_EQ(terms[1].factors[0].lower, 16.5);
    EXPECT_EQ(terms[1].factors[0].upper, kOpen);
    EXPECT_TRUE(terms[1].nonTargetRows.empty());
}

TEST(SearchBoxes, TheSquareBecomesOneTermOfTwoFactors)
{
    BoxSearchOptions options;
    options.pruneShare = 0.0;
    const std::vector<Term> terms = SearchBoxes(kSquare, kSquareClass, {0, 1}, options);
    ASSERT_EQ(terms.size(), 1u);
    ASSERT_EQ(terms[0].factors.size(), 2u);
    for (int col = 0; col < 2; ++col) {
        const Factor& f = terms[0].factors[col];
        EXPECT_EQ(f.column, col + 1);
        EXPECT_EQ(f.lower, 1.0);
        EXPECT_EQ(f.upper, 4.0);
        EXPECT_TRUE(f.lowerInclusive && f.upperInclusive);
    }
    EXPECT_EQ(terms[0].rows, (std::vector<int>{1, 2, 3, 4}));
}

TEST(RankColumns, PlacesAsASortByValueThenRow)
{
    // Zeros of both signs are one value, whose first and last in the
    // column's order may differ; infinite values and negative ones sort as
    // numbers; a column with a NaN is ranked too.
    std::mt19937_64 random(11);
    const double specials[] = {0.0, -0.0, 1.5, -1.5, kOpen, -kOpen, 1e-300, -1e-300};
    for (int trial = 0; trial < 6; ++trial) {
        const int rowCount = 50 + trial * 40;
        TableRows rows(rowCount, std::vector<double>(4));
        for (auto& row : rows) {
            row[0] = specials[random() % std::size(specials)];
            row[1] = static_cast<double>(random() % 4);
            row[2] = static_cast<double>(random() % 1000000) / 7.0 - 70000.0;
            row[3] = trial == 5 && random() % 10 == 0 ? std::nan("") : static_cast<double>(random() % 3) - 1.0;
        }
        const std::vector<int> columns = {0, 1, 2, 3};
        const RankedColumns ranked = RankColumns(rows, columns);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (trial == 5 && k == 3)
                break;  // no order to compare against
            std::vector<int> order(rowCount);
            for (int r = 0; r < rowCount; ++r)
                order[r] = r;
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return rows[a][columns[k]] < rows[b][columns[k]]; });
            std::size_t place = ranked.start[k];
            for (int i = 0; i < rowCount; ++i) {
                const double value = rows[order[i]][columns[k]];
                if (i > 0 && rows[order[i - 1]][columns[k]] != value)
                    ++place;
                ASSERT_EQ(ranked.rank[order[i] * columns.size() + k], static_cast<int>(place)) << k << " " << i;
                if (i == 0 || rows[order[i - 1]][columns[k]] != value) {
                    EXPECT_EQ(std::signbit(ranked.low[place]), std::signbit(value)) << "the first of equal values";
                }
                if (i + 1 == rowCount || rows[order[i + 1]][columns[k]] != value) {
                    EXPECT_EQ(std::signbit(ranked.high[place]), std::signbit(value)) << "the last of equal values";
                }
            }
            EXPECT_EQ(ranked.start[k + 1], place + 1);
        }
    }
}

TEST(RanksOfRows, TheRanksOfSomeRowsAsIfRankedAlone)
{
    // Rows picked in the table's order, shuffled, one and none; zeros of
    // both signs, whose first and last depend on the rows picked, and a
    // table of zeros of one sign; values no picked row holds, whose places
    // go.
    std::mt19937_64 random(5);
    const double specials[] = {0.0, -0.0, 2.5, -2.5, kOpen, -kOpen};
    for (int trial = 0; trial < 8; ++trial) {
        const int rowCount = 30 + trial * 25;
        TableRows table(rowCount, std::vector<double>(4));
        for (auto& row : table) {
            row[0] = specials[random() % (trial == 4 ? 1 : std::size(specials))];
            row[1] = static_cast<double>(random() % 4);
            row[2] = static_cast<double>(random() % 100000) / 3.0;
            row[3] = static_cast<double>(random() % 2) - 0.5;
        }
        const std::vector<int> columns = {3, 0, 2};
        const RankedColumns whole = RankColumns(table, columns);
        std::vector<int> picked;
        for (int r = 0; r < rowCount; ++r)
            if (random() % 3 != 0)
                picked.push_back(r);
        if (trial % 2 == 1)
            std::shuffle(picked.begin(), picked.end(), random);
        if (trial == 6)
            picked = {static_cast<int>(random() % rowCount)};
        if (trial == 7)
            picked.clear();
        TableRows part;
        for (int r : picked)
            part.push_back(table[r]);
        const RankedColumns alone = RankColumns(part, columns);
        const RankedColumns derived = RanksOfRows(whole, table, columns, picked);
        EXPECT_EQ(derived.rank, alone.rank) << trial;
        EXPECT_EQ(derived.start, alone.start) << trial;
        EXPECT_EQ(derived.rows, alone.rows) << trial;
        EXPECT_EQ(derived.negativeZeros, alone.negativeZeros) << trial;
        ASSERT_EQ(derived.low.size(), alone.low.size()) << trial;
        for (std::size_t v = 0; v < alone.low.size(); ++v) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(derived.low[v]), std::bit_cast<std::uint64_t>(alone.low[v]))
                << trial << " " << v;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(derived.high[v]), std::bit_cast<std::uint64_t>(alone.high[v]))
                << trial << " " << v;
        }
    }
}

// SearchBoxes as literally as it is told, with the literal GrowBox: the
// same splits of the rows left, each box grown afresh on its grow rows.
std::vector<std::vector<BoxWall>> LiteralSearchBoxes(const TableRows& rows, const std::vector<char>& inClass,
                                                     const std::vector<int>& columns, const BoxSearchOptions& options)
{
    std::mt19937_64 random(options.seed);
    std::vector<int> left = Rows(static_cast<int>(rows.size()));
    std::vector<std::vector<BoxWall>> boxes;
    const auto inBox = [&](const std::vector<BoxWall>& walls, int r) {
        return std::all_of(walls.begin(), walls.end(), [&](const BoxWall& w) { return w.Admits(rows[r][w.column]); });
    };
    for (;;) {
        std::vector<int> classRows;
        std::vector<int> otherRows;
        for (int r : left)
            (inClass[r] ? classRows : otherRows).push_back(r);
        if (classRows.empty())
            break;
        std::vector<int> grow;
        std::vector<int> prune;
        for (std::vector<int>* part : {&classRows, &otherRows}) {
            for (std::size_t i = part->size(); i > 1; --i)
                std::swap((*part)[i - 1], (*part)[random() % i]);
            const auto held = static_cast<std::size_t>(std::floor(options.pruneShare * part->size()));
            prune.insert(prune.end(), part->begin(), part->begin() + held);
            grow.insert(grow.end(), part->begin() + held, part->end());
        }
        std::vector<BoxWall> walls = LiteralGrowBox(rows, inClass, columns, grow);
        if (walls.empty() && !otherRows.empty())
            break;
        walls.resize(PrunedLength(rows, inClass, walls, prune));
        int p = 0;
        int n = 0;
        for (int r : prune)
            if (inBox(walls, r))
                (inClass[r] ? p : n) += 1;
        int covered = 0;
        for (int r : classRows)
            covered += inBox(walls, r);
        if ((p + n > 0 && p < n) || covered < 2) {
            if (boxes.empty() && covered > 0)
                boxes.push_back(std::move(walls));
            break;
        }
        std::erase_if(left, [&](int r) { return inBox(walls, r); });
        boxes.push_back(std::move(walls));
    }
    return boxes;
}

TEST(SearchBoxes, TheSameBoxesAsALiteralSearchOnRandomTables)
{
    // Pruned and unpruned, few values and many: box after box grown on the
    // rows left, each wall as a literal scan finds it.
    std::mt19937_64 random(5);
    const struct {
        int rows;
        int columns;
        int values;  // per column; 0 for reals
        double pruneShare;
    } shapes[] = {{240, 4, 5, 1.0 / 3.0}, {300, 5, 0, 1.0 / 3.0}, {300, 5, 0, 0.0}, {400, 8, 6, 0.0}, {250, 4, 0, 0.5}};
    for (const auto& shape : shapes) {
        TableRows rows(shape.rows, std::vector<double>(shape.columns));
        std::vector<char> inClass(shape.rows);
        for (int r = 0; r < shape.rows; ++r) {
            for (int c = 0; c < shape.columns; ++c)
                rows[r][c] = shape.values > 0 ? static_cast<double>(random() % shape.values)
                                              : static_cast<double>(random() % 100000) / 1000.0;
            // Two regions of the class and some noise, so that there are
            // several boxes to find.
            const bool region = rows[r][0] < (shape.values > 0 ? shape.values / 3.0 : 30.0) ||
                                rows[r][1] > (shape.values > 0 ? 2.0 * shape.values / 3.0 : 70.0);
            inClass[r] = region != (random() % 6 == 0);
        }
        std::vector<int> columns = Rows(shape.columns);
        BoxSearchOptions options;
        options.pruneShare = shape.pruneShare;
        options.seed = 3;
        const std::vector<Term> terms = SearchBoxes(rows, inClass, columns, options);
        const std::vector<std::vector<BoxWall>> literal = LiteralSearchBoxes(rows, inClass, columns, options);
        ASSERT_EQ(terms.size(), literal.size()) << shape.rows << " rows";
        ASSERT_GE(terms.size(), 2u) << "the table must call for several boxes";
        // The terms are in descending order of rank, the boxes as found:
        // each box must be a term that covers the same rows.
        for (const std::vector<BoxWall>& walls : literal) {
            std::vector<int> covered;
            for (int r = 0; r < shape.rows; ++r)
                if (inClass[r] && std::all_of(walls.begin(), walls.end(),
                                              [&](const BoxWall& w) { return w.Admits(rows[r][w.column]); }))
                    covered.push_back(r + 1);
            EXPECT_TRUE(std::any_of(terms.begin(), terms.end(), [&](const Term& t) { return t.rows == covered; }))
                << shape.rows << " rows: a box of " << covered.size() << " rows";
        }
    }
}

TEST(SearchBoxes, AClassWhoseBoxesAllFailKeepsItsFirst)
{
    // One class row every eight, alone between other rows: a box around two
    // of them holds seven other rows, a box around one is a sliver, so no box
    // passes. The class keeps the first one its split grew and pruned.
    TableRows rows;
    std::vector<char> inClass;
    for (int x = 0; x < 48; ++x) {
        rows.push_back({static_cast<double>(x)});
        inClass.push_back(x % 8 == 4);
    }
    for (const double share : {1.0 / 3.0, 0.0}) {
        const std::vector<Term> terms = SearchBoxes(rows, inClass, {0}, {share, 1});
        ASSERT_EQ(terms.size(), 1u) << share;
        EXPECT_GE(terms[0].rank, 1u) << share;
        for (int r : terms[0].rows)
            EXPECT_TRUE(inClass[r - 1]) << share;
    }
    // The other class's boxes pass as before.
    std::vector<char> others(inClass.size());
    for (std::size_t r = 0; r < inClass.size(); ++r)
        others[r] = !inClass[r];
    EXPECT_GT(SearchBoxes(rows, others, {0}, {0.0, 1}).size(), 1u);
}

TEST(BoxModels, EveryClassGetsBoxesThatPredictItsRows)
{
    const TableRows table = {
        {1.0, 0.2, 0}, {1.4, 0.2, 0}, {1.3, 0.3, 0}, {1.5, 0.1, 0}, {4.5, 1.5, 1}, {4.1, 1.3, 1},
        {4.7, 1.4, 1}, {5.1, 1.9, 2}, {5.6, 2.1, 2}, {6.0, 2.5, 2}, {4.8, 1.8, 2}, {4.9, 1.5, 1},
    };
    ClassBuild build;
    build.targetColumn = 2;
    build.boxes = true;
    build.boxPruneShare = 0.0;
    const ClassModels models = BuildClassModels(table, Rows(12), build);
    ASSERT_EQ(models.classes.size(), 3u);
    for (const ClassModels::Class& c : models.classes) {
        EXPECT_FALSE(c.model.terms.empty()) << c.valueText;
        EXPECT_EQ(c.model.targetRows, 4);
        EXPECT_EQ(c.model.nonTargetRows, 8);
    }
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(models.classes[PredictClass(models, table[r], {0, true, 0.0})].value, table[r][2]) << r;
}

}  // namespace

}  // namespace torv
