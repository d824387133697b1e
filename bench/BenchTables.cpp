/*
 * Lists the benchmark runs and produces the text of their tables. BenchRuns pairs each table with
 * its command-line arguments; GenerateTable later turns one table into lines of space-separated
 * cells. It seeds one Random from the shape and the size and hands it to RandomCells or to Shaped,
 * which passes some shapes on to OneRowPerPass, TwinRows or Motifs. The random shapes draw from
 * that single stream in order, so adding, dropping or moving one draw changes the cells after it
 * and makes earlier timings no longer comparable.
 */
#include "BenchTables.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace torv {

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next()
    {
        // The state moves on by a fixed odd step and wraps modulo 2^64, so it takes every 64-bit
        // value once before it repeats. The lines below mix a copy and leave the state alone.
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. The bound must be positive: 0 would divide by zero, and a negative one
    // would turn into a huge unsigned number.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t m_state;
};

using Shape = BenchTable::Shape;

// Ends the last cell with a line break and the others with a space. The buffer holds the longest
// int, 11 characters with its sign, plus the separator and the final zero. An empty row adds
// nothing, not even a line break.
void AppendRow(std::string& text, const std::vector<int>& row)
{
    char cell[16];
    for (std::size_t c = 0; c < row.size(); ++c) {
        std::snprintf(cell, sizeof cell, c + 1 < row.size() ? "%d " : "%d\n", row[c]);
        text += cell;
    }
}

// Fills the input columns by the table's shape and then adds the target. Levels4 has no case of
// its own and takes the default branch.
std::string RandomCells(const BenchTable& table, Random& random)
{
    std::string text;
    char cell[32];
    for (int row = 0; row < table.rows; ++row) {
        int first = 0;  // the whole part of X1
        for (int col = 0; col + 1 < table.cols; ++col) {
            switch (table.shape) {
            case Shape::Levels1000:
                std::snprintf(cell, sizeof cell, "%d ", random.Below(1000));
                break;
            case Shape::Reals4:
            case Shape::Reals4Threshold: {
                const int whole = random.Below(100);
                if (col == 0)
                    first = whole;
                // The decimals are padded to four digits: a whole part of 7 and a draw of 42 give
                // 7.0042.
                std::snprintf(cell, sizeof cell, "%d.%04d ", whole, random.Below(10000));
                break;
            }
            default:
                std::snprintf(cell, sizeof cell, "%d ", random.Below(4));
                break;
            }
            text += cell;
        }
        // The whole part alone decides: 89.9999 is still a target row and 90.0000 is not. This
        // branch draws nothing, while the other spends one draw per row on the target.
        if (table.shape == Shape::Reals4Threshold)
            text += first < 90 ? "1\n" : "0\n";
        else
            text += random.Below(2) ? "1\n" : "0\n";
    }
    return text;
}

// Every period-th row an all-zero target row; the others hold `width`
// equal non-zero cells, in turn over blocks of columns, whose value falls
// row by row.
std::string OneRowPerPass(const BenchTable& table, int period, int width)
{
    std::string text;
    const int inputs = table.cols - 1;
    // The width must not exceed the number of inputs, or there would be no block to divide by.
    // Columns that do not fill a block stay zero: 199 inputs at width 33 give 6 blocks over
    // X1..X198, and X199 is left out.
    const int blocks = inputs / width;
    // Goes down only on non-target rows, so each of them has a value of its own that stays above
    // zero. With 10,000 rows and period 3, the 6,666 non-target rows hold 10000 down to 3335.
    int value = table.rows;
    for (int r = 0; r < table.rows; ++r) {
        std::vector<int> row(table.cols, 0);
        if (r % period == 0) {
            row.back() = 1;
        } else if (width == 1) {
            row[r % inputs] = value--;
        } else {
            const int block = r % blocks;
            std::fill(row.begin() + block * width, row.begin() + (block + 1) * width, value--);
        }
        AppendRow(text, row);
    }
    return text;
}

// Groups of four rows: a target row whose inputs other than X1 are drawn
// per column without repetition from 1000..9999 (or from ten values); its
// twin, a non-target row equal to it but in X1 (or in a column chosen per
// group), which holds 1 there; two non-target rows of fresh values.
std::string TwinRows(const BenchTable& table, Random& random)
{
    const int inputs = table.cols - 1;
    const bool anyColumn = table.shape == Shape::TwinRowsAnyColumn;
    const bool fewValues = table.shape == Shape::TwinRowsFewValues;
    std::vector<std::vector<int>> pools(inputs);
    for (auto& pool : pools) {
        for (int v = 1000; v <= 9999; ++v)
            pool.push_back(v);
        // A Fisher-Yates shuffle: the last open place swaps with a random place up to and
        // including itself, so reading the pool from the front gives values without repetition.
        for (std::size_t i = pool.size(); i > 1; --i)
            std::swap(pool[i - 1], pool[random.Below(static_cast<int>(i))]);
    }
    std::size_t drawn = 0;
    std::vector<int> row(table.cols);
    // Sets the inputs from X2 on and leaves X1 and the target to the caller. Each group calls this
    // three times, so 10,000 rows use 7,500 of the 9,000 values in a pool; more than 3,000 groups
    // would read past its end, except with few values.
    const auto fresh = [&] {
        for (int c = 1; c < inputs; ++c)
            row[c] = fewValues ? 1000 + random.Below(10) : pools[c][drawn];
        ++drawn;
    };
    std::string text;
    // Only whole groups are written; up to three rows left over at the end are dropped.
    for (int r = 0; r + 3 < table.rows; r += 4) {
        fresh();
        row[0] = 0;
        row.back() = 1;
        AppendRow(text, row);
        const int col = anyColumn ? random.Below(inputs) : 0;
        const int kept = row[col];
        // The twin always differs from its target row: X1 goes from 0 to 1, and any other column
        // grows by 1 to 5, so 4000 becomes 4001 to 4005.
        row[col] = col == 0 ? 1 : kept + 1 + random.Below(5);
        row.back() = 0;
        AppendRow(text, row);
        row[col] = kept;
        // The target cell still holds the twin's 0, which makes both fresh rows non-target rows.
        for (int k = 0; k < 2; ++k) {
            fresh();
            row[0] = 0;
            AppendRow(text, row);
        }
    }
    return text;
}

// Three classes as in a table of DNA sequences around a splice site: a
// quarter of the rows hold the letters 2, 3 at X90, X91, a quarter 0, 1 at
// X93, X94, the rest neither; the other letter columns are random, the
// columns after the 180th noise of reals, and one class in twenty is
// drawn at random instead.
std::string Motifs(const BenchTable& table, Random& random)
{
    // The motifs are written at indexes up to 93, so the table needs at least 94 inputs. With 199
    // inputs, 180 are letters and 19 are noise.
    const int letters = std::min(180, table.cols - 1);
    std::string text;
    char cell[32];
    std::vector<int> row(letters);
    for (int r = 0; r < table.rows; ++r) {
        const int draw = random.Below(4);
        // Draws 0 and 1 become classes 0 and 1; draws 2 and 3 both become class 2, which therefore
        // gets half of the rows.
        const int label = draw < 2 ? draw : 2;
        for (int& letter : row)
            letter = random.Below(4);
        if (label == 0) {
            row[89] = 2;
            row[90] = 3;
        } else if (label == 1) {
            row[92] = 0;
            row[93] = 1;
        } else {
            // Random letters can form a motif by chance. In class 2 its second letter is drawn
            // again from the values that break it: 0 to 2 here, 2 or 3 below.
            if (row[89] == 2 && row[90] == 3)
                row[90] = random.Below(3);
            if (row[92] == 0 && row[93] == 1)
                row[93] = 2 + random.Below(2);
        }
        for (int letter : row) {
            std::snprintf(cell, sizeof cell, "%d ", letter);
            text += cell;
        }
        for (int c = letters; c + 1 < table.cols; ++c) {
            std::snprintf(cell, sizeof cell, "%d.%04d ", random.Below(100), random.Below(10000));
            text += cell;
        }
        // The new draw can hit the row's own class, so about one row in thirty ends up showing a
        // different one.
        const int shown = random.Below(20) == 0 ? random.Below(3) : label;
        std::snprintf(cell, sizeof cell, "%d\n", shown);
        text += cell;
    }
    return text;
}

// Builds the shapes whose rows follow a pattern, either here or through the functions above. The
// cases here reuse one row buffer, so each must set every cell that should not carry over from the
// row before.
std::string Shaped(const BenchTable& table, Random& random)
{
    const int n = table.rows;
    const int inputs = table.cols - 1;
    std::string text;
    std::vector<int> row(table.cols);
    switch (table.shape) {
    case Shape::TwinRows:
    case Shape::TwinRowsAnyColumn:
    case Shape::TwinRowsFewValues:
        return TwinRows(table, random);
    case Shape::Motifs:
        return Motifs(table, random);
    case Shape::OneRowPerPass:
    case Shape::LongTerms:
        // Both shapes use the same pattern, two non-target rows after each target row; only the
        // column count in BenchRuns sets them apart, 3 against 200.
        return OneRowPerPass(table, 3, 1);
    case Shape::LongTermsHalf:
        return OneRowPerPass(table, 2, 1);
    case Shape::WideDifferences:
        return OneRowPerPass(table, 2, 33);
    case Shape::RandomDifferences:
    case Shape::DenseDifferences:
    case Shape::TwoClassDifferences:
    case Shape::EightClassDifferences: {
        // Every second row an all-zero target row; the others hold one value,
        // falling row by row, in 50 (or 100) distinct random columns. The
        // target rows may fall into classes of equal rows by a few columns
        // of 0 or 1, which no factor on the other columns tells apart.
        const int changed = table.shape == Shape::DenseDifferences ? 100 : 50;
        const int classBits = table.shape == Shape::TwoClassDifferences ? 1
                              : table.shape == Shape::EightClassDifferences ? 3 : 0;
        int value = n;
        std::vector<int> columns(inputs);
        for (int r = 0; r < n; ++r) {
            std::fill(row.begin(), row.end(), 0);
            if (r % 2 == 0) {
                row.back() = 1;
                // Target rows are numbered by r / 2, and the low bits of that number go to X1, X2
                // and X3. With three bits, row 10 has number 5, binary 101, so X1 = 1, X2 = 0 and
                // X3 = 1.
                for (int b = 0; b < classBits; ++b)
                    row[b] = (r / 2 >> b) & 1;
            } else {
                for (int c = 0; c < inputs; ++c)
                    columns[c] = c;
                for (int k = 0; k < changed; ++k) {
                    // Swaps a column not yet taken into place k, so the chosen columns are
                    // distinct. There must be at least as many inputs as changed cells.
                    std::swap(columns[k], columns[k + random.Below(inputs - k)]);
                    row[columns[k]] = value;
                }
                --value;
            }
            AppendRow(text, row);
        }
        break;
    }
    case Shape::SparseRandom:
        for (int r = 0; r < n; ++r) {
            const bool target = random.Below(2) == 0;
            // Target rows skip the draw altogether. A non-target row gets about 26 non-zero cells
            // out of 199, and those start at 1 so that they differ from the zeros of the target
            // rows.
            for (int c = 0; c < inputs; ++c)
                row[c] = !target && random.Below(100) < 13 ? 1 + random.Below(1000) : 0;
            row.back() = target ? 1 : 0;
            AppendRow(text, row);
        }
        break;
    // This shape and the next two write exactly two columns whatever the table says, so BenchRuns
    // must list them with 2.
    case Shape::EqualTargets:
        for (int r = 0; r < n; ++r)
            AppendRow(text, r + 1 < n ? std::vector<int>{0, 1} : std::vector<int>{1, 0});
        break;
    case Shape::Staircase:
        // With 10,000 rows, the non-target row holds 9999 and the target rows go from 9998 down to
        // 0, so it lies above all of them.
        AppendRow(text, {n - 1, 0});
        for (int r = 1; r < n; ++r)
            AppendRow(text, {n - 1 - r, 1});
        break;
    case Shape::OneNonTarget:
        // X1 is the row number, so the non-target row 5000 splits 10,000 rows into target values
        // 0..4999 and 5001..9999.
        for (int r = 0; r < n; ++r)
            AppendRow(text, {r, r == n / 2 ? 0 : 1});
        break;
    case Shape::Twins:
        // Stops two rows early to leave room for the pair written below, so an even row count
        // comes out exactly.
        for (int r = 0; r + 2 < n; r += 2) {
            for (int c = 0; c < inputs; ++c)
                row[c] = random.Below(4);
            row.back() = 1;
            AppendRow(text, row);
            // One input moves up or down by 1, so cells drawn from 0..3 can become -1 or 4. The
            // right side is evaluated first since C++17, so the sign is drawn before the column.
            row[random.Below(inputs)] += random.Below(2) ? 1 : -1;
            row.back() = 0;
            AppendRow(text, row);
        }
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < inputs; ++c)
                row[c] = random.Below(4);
            row.back() = r;
            AppendRow(text, row);
        }
        break;
    case Shape::Collisions:
    case Shape::FewValues:
        for (int r = 0; r < n; ++r) {
            // The target is drawn like the inputs. Ten inputs allow only 1,024 patterns for 10,000
            // rows, so equal inputs with different targets are common; 29 inputs allow 2^29.
            for (int c = 0; c < table.cols; ++c)
                row[c] = random.Below(2);
            AppendRow(text, row);
        }
        break;
    case Shape::NearlyAllTargets:
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < inputs; ++c)
                row[c] = random.Below(1000);
            // Needs at least 10 rows, or the step is zero. With 10,000 rows, every 1,000th is a
            // non-target row.
            row.back() = r % (n / 10) == 0 ? 0 : 1;
            AppendRow(text, row);
        }
        break;
    case Shape::DuplicateTerms: {
        std::vector<std::vector<int>> patterns(10, std::vector<int>(table.cols));
        for (auto& pattern : patterns)
            for (int c = 0; c < table.cols; ++c)
                pattern[c] = random.Below(3);
        for (int r = 0; r < n; ++r) {
            row = patterns[random.Below(10)];
            // The pattern's last cell is 0 to 2 and its remainder by 2 is the target, so 2 counts
            // as 0. One row in twenty gets the opposite, which puts equal inputs on both sides.
            row.back() = random.Below(20) == 0 ? 1 - row.back() % 2 : row.back() % 2;
            AppendRow(text, row);
        }
        break;
    }
    // A shape without a case gives empty text, so a new one needs a case here or in GenerateTable.
    default:
        break;
    }
    return text;
}

}  // namespace

std::vector<BenchRun> BenchRuns()
{
    const BenchTable levels4{"levels4", 10000, 200, Shape::Levels4, ""};
    const BenchTable levels1000{"levels1000", 10000, 200, Shape::Levels1000, ""};
    const BenchTable reals{"reals", 10000, 20, Shape::Reals4, ""};
    // Columns count from 1, so the number passed is the table's column count when the last column
    // is the target.
    const auto target = [](int col, std::vector<std::string> more = {}) {
        std::vector<std::string> args{"--target", std::to_string(col)};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Runs with the same table name must describe the same table, because the benches keep one
    // file per name.
    std::vector<BenchRun> runs{
        {"levels4", levels4, target(200)},
        {"levels1000", levels1000, target(200)},
        {"reals", reals, target(20)},
        {"levels4-inverse", levels4, target(200, {"--inverse"})},
        {"levels1000-inverse", levels1000, target(200, {"--inverse"})},
        {"reals-inverse", reals, target(20, {"--inverse"})},
        {"reals-numbers", reals, target(20, {"--numbers"})},
        {"one-row-per-pass", {"one-row-per-pass", 10000, 3, Shape::OneRowPerPass, ""}, target(3)},
        {"equal-targets", {"equal-targets", 10000, 2, Shape::EqualTargets, ""}, target(2)},
        {"staircase", {"staircase", 10000, 2, Shape::Staircase, ""}, target(2)},
        {"one-non-target", {"one-non-target", 10000, 2, Shape::OneNonTarget, ""}, target(2, {"--numbers"})},
        {"one-non-target-inv", {"one-non-target", 10000, 2, Shape::OneNonTarget, ""},
         target(2, {"--numbers", "--inverse", "--value", "0"})},
        {"twins", {"twins", 10000, 200, Shape::Twins, ""}, target(200)},
        {"collisions", {"collisions", 10000, 11, Shape::Collisions, ""}, target(11)},
        {"nearly-all-targets", {"nearly-all-targets", 10000, 20, Shape::NearlyAllTargets, ""}, target(20)},
        {"few-values", {"few-values", 10000, 30, Shape::FewValues, ""}, target(30, {"--numbers"})},
        {"duplicate-terms", {"duplicate-terms", 10000, 6, Shape::DuplicateTerms, ""}, target(6)},
        {"long-terms", {"long-terms", 10000, 200, Shape::LongTerms, ""}, target(200)},
        {"long-terms-half", {"long-terms-half", 10000, 200, Shape::LongTermsHalf, ""}, target(200)},
        {"wide-differences", {"wide-differences", 10000, 200, Shape::WideDifferences, ""}, target(200)},
        {"sparse-random", {"sparse-random", 10000, 200, Shape::SparseRandom, ""}, target(200)},
        {"random-differences", {"random-differences", 10000, 200, Shape::RandomDifferences, ""}, target(200)},
        {"dense-differences", {"dense-differences", 10000, 200, Shape::DenseDifferences, ""}, target(200)},
        {"two-class-differences", {"two-class-differences", 10000, 200, Shape::TwoClassDifferences, ""}, target(200)},
        {"eight-class-differences",
         {"eight-class-differences", 10000, 200, Shape::EightClassDifferences, ""},
         target(200)},
        {"twin-rows", {"twin-rows", 10000, 200, Shape::TwinRows, ""}, target(200)},
        {"twin-rows-inverse", {"twin-rows", 10000, 200, Shape::TwinRows, ""}, target(200, {"--inverse"})},
        {"twin-rows-any-column", {"twin-rows-any-column", 10000, 200, Shape::TwinRowsAnyColumn, ""}, target(200)},
        {"twin-rows-few-values", {"twin-rows-few-values", 10000, 200, Shape::TwinRowsFewValues, ""}, target(200)},
    };
    // Past the usual row limit: 50 columns of reals and two classes, from
    // 10,000 to 100,000 rows under --max-rows.
    for (const int rows : {10000, 20000, 50000, 100000}) {
        // The run and its table share the name, so each size gets its own file: 10,000 rows become
        // rows-10k.
        const std::string name = "rows-" + std::to_string(rows / 1000) + "k";
        runs.push_back({name, {name, rows, 51, Shape::Reals4, ""}, target(51, {"--max-rows", std::to_string(rows)})});
    }
    // The same with nine target rows in ten, told from the others by X1:
    // each term covers the target rows above its own value on X1.
    for (const int rows : {10000, 20000, 50000, 100000}) {
        const std::string name = "threshold-" + std::to_string(rows / 1000) + "k";
        runs.push_back(
            {name, {name, rows, 51, Shape::Reals4Threshold, ""}, target(51, {"--max-rows", std::to_string(rows)})});
    }
    // The real data sets, one run per class value of their last column.
    const struct {
        const char* name;
        int cols;
        // The class values are taken to be 0 up to this count less one, so iris gives the runs
        // iris-0, iris-1 and iris-2.
        int classes;
    } examples[] = {{"iris", 5, 3}, {"biopsy", 10, 2}, {"breast_cancer", 31, 2}, {"pima", 8, 2}};
    for (const auto& example : examples) {
        // The file decides how many rows there are, so the count stays 0; GenerateTable does not
        // look at it for an Example.
        const BenchTable table{example.name, 0, example.cols, Shape::Example, std::string(example.name) + ".txt"};
        for (int value = 0; value < example.classes; ++value)
            runs.push_back({std::string(example.name) + "-" + std::to_string(value), table,
                            target(example.cols, {"--value", std::to_string(value)})});
    }
    return runs;
}

std::string GenerateTable(const BenchTable& table, const std::string& exampleDir)
{
    if (table.shape == Shape::Example) {
        // A file that cannot be opened gives empty text rather than an error.
        std::ifstream in(exampleDir + "/" + table.file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // The shape counts by its place in the enum, so a shape inserted in the middle would reseed
    // those after it. For rows-10k this is 2 * 1000003 + 10000 * 211 + 51 = 4110057. The name
    // plays no part: tables of equal shape and size have the same cells.
    Random random(static_cast<std::uint64_t>(table.shape) * 1000003 + table.rows * 211 + table.cols);
    switch (table.shape) {
    case Shape::Levels4:
    case Shape::Levels1000:
    case Shape::Reals4:
    case Shape::Reals4Threshold:
        return RandomCells(table, random);
    default:
        return Shaped(table, random);
    }
}

}  // namespace torv
