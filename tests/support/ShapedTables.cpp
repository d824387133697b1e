#include "ShapedTables.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace torv {

namespace {

std::string Line(const std::vector<std::string>& cells)
{
    std::string line;
    for (const std::string& cell : cells)
        line += cell + " ";
    return line + "\n";
}

std::vector<std::string> Numbers(const std::vector<int>& values)
{
    std::vector<std::string> cells;
    for (int v : values)
        cells.push_back(std::to_string(v));
    return cells;
}

}  // namespace

std::string ShapedTable(std::mt19937_64& rng, Shape shape, int rows, int cols)
{
    const int inputs = cols - 1;
    const int n = rows;
    std::string text;
    switch (shape) {
    case Shape::OneRowPerPass: {
        // Mostly equal all-zero target rows; each non-target row has one
        // non-zero cell whose value falls row by row, now and then a level
        // repeated.
        int value = n + 1;
        for (int r = 0; r < n; ++r) {
            std::vector<int> row(cols, 0);
            if (rng() % 3 == 0) {
                row.back() = 1;
                if (rng() % 4 == 0)
                    row[rng() % inputs] = static_cast<int>(rng() % (2 * n)) - n;
            } else {
                value -= rng() % 5 == 0 ? 0 : 1;
                row[rng() % inputs] = value * (rng() % 9 == 0 ? -1 : 1);
            }
            text += Line(Numbers(row));
        }
        break;
    }
    case Shape::EqualTargets: {
        // A few patterns of target rows, many times each, among few
        // non-target rows that sit before, between or after them.
        std::vector<std::vector<int>> patterns(1 + rng() % 3, std::vector<int>(cols, 1));
        for (auto& pattern : patterns)
            for (int c = 0; c < inputs; ++c)
                pattern[c] = static_cast<int>(rng() % 3);
        const int nonTargets = 1 + static_cast<int>(rng() % 4);
        for (int r = 0; r < n; ++r) {
            std::vector<int> row = patterns[rng() % patterns.size()];
            if (static_cast<int>(rng() % n) < nonTargets) {
                for (int c = 0; c < inputs; ++c)
                    row[c] = static_cast<int>(rng() % 3);
                row.back() = 0;
            }
            text += Line(Numbers(row));
        }
        break;
    }
    case Shape::Staircase: {
        // The first column falls over the target rows, so that every term
        // covers one more row than the one before; the non-target rows
        // stand above them.
        const int nonTargets = 1 + static_cast<int>(rng() % 3);
        for (int r = 0; r < n; ++r) {
            std::vector<int> row(cols, 0);
            const bool target = r >= nonTargets;
            row[0] = target ? n - r : n + static_cast<int>(rng() % 3);
            for (int c = 1; c < inputs; ++c)
                row[c] = static_cast<int>(rng() % 2);
            row.back() = target ? 1 : 0;
            text += Line(Numbers(row));
        }
        break;
    }
    case Shape::MostlyTargets: {
        // Target rows below a threshold on the first column, which ties
        // often; now and then a non-target row below it that stands high
        // on the second column, so that some terms need several columns.
        const int threshold = n - n / 10;
        for (int r = 0; r < n; ++r) {
            std::vector<int> row(cols, 0);
            row[0] = static_cast<int>(rng() % n);
            for (int c = 1; c < inputs; ++c)
                row[c] = static_cast<int>(rng() % 4);
            row.back() = row[0] < threshold ? 1 : 0;
            if (inputs > 1 && rng() % 50 == 0) {
                row[1] = 4;
                row.back() = 0;
            }
            text += Line(Numbers(row));
        }
        break;
    }
    case Shape::NearClasses: {
        // Every second row a target row of one of up to four classes: all
        // zero but the first column, which holds 0, 1, 2 or -1, and now and
        // then a second column 1. The other rows hold a value that falls row
        // by row in a few random columns, and one in four a small one in the
        // first, which may fall between the classes: a term has a factor on most columns, and its
        // factors admit the other classes until one on the first column or
        // the second keeps them out, early, late or never.
        const int classes = 1 + static_cast<int>(rng() % 4);
        const int firstColumn[] = {0, 1, 2, -1};
        const int changed = 1 + static_cast<int>(rng() % 3);
        int value = n;
        for (int r = 0; r < n; ++r) {
            std::vector<int> row(cols, 0);
            if (r % 2 == 0) {
                const int c = static_cast<int>(rng() % classes);
                row[0] = firstColumn[c];
                if (inputs > 1 && c == 3)
                    row[1] = 1;
                row.back() = 1;
            } else {
                for (int k = 0; k < changed; ++k)
                    row[rng() % inputs] = value;
                const int small[] = {1, 2, 3, -1, -2};
                if (rng() % 4 == 0)
                    row[0] = small[rng() % 5];
                --value;
            }
            text += Line(Numbers(row));
        }
        break;
    }
    case Shape::FewNonTargets: {
        const int nonTargets = 1 + static_cast<int>(rng() % 2);
        for (int r = 0; r < n; ++r) {
            std::vector<int> row(cols, 1);
            for (int c = 0; c < inputs; ++c)
                row[c] = c == 0 ? r : static_cast<int>(rng() % 4);
            if (static_cast<int>(rng() % n) < nonTargets)
                row.back() = 0;
            text += Line(Numbers(row));
        }
        break;
    }
    case Shape::Twins: {
        // Every target row followed by a non-target row that differs in one
        // column by one, then two rows of any kind.
        for (int r = 0; r + 1 < n; r += 2) {
            std::vector<int> row(cols, 1);
            for (int c = 0; c < inputs; ++c)
                row[c] = static_cast<int>(rng() % 4);
            text += Line(Numbers(row));
            row[rng() % inputs] += rng() % 2 ? 1 : -1;
            row.back() = 0;
            text += Line(Numbers(row));
        }
        for (int r = 0; r < 2; ++r) {
            std::vector<int> row(cols, static_cast<int>(r));
            for (int c = 0; c < inputs; ++c)
                row[c] = static_cast<int>(rng() % 4);
            text += Line(Numbers(row));
        }
        break;
    }
    case Shape::TwinRows: {
        // A target row of values drawn per column without repetition; its
        // twin, a non-target row equal to it but in one column (the first,
        // or one chosen per group), with a value just off; two non-target
        // rows of fresh values. Now and then the pools hold few values.
        const bool anyColumn = rng() % 2 == 0;
        const int levels = rng() % 3 == 0 ? 3 : 4 * n;
        std::vector<std::vector<int>> pools(inputs);
        for (auto& pool : pools) {
            for (int v = 0; v < levels; ++v)
                pool.push_back(10 + v);
            std::shuffle(pool.begin(), pool.end(), rng);
        }
        std::size_t drawn = 0;
        std::vector<int> row(cols);
        const auto fresh = [&] {
            for (int c = 1; c < inputs; ++c)
                row[c] = pools[c][drawn % pools[c].size()];
            ++drawn;
        };
        for (int r = 0; r + 3 < n; r += 4) {
            fresh();
            row[0] = 0;
            row.back() = 1;
            text += Line(Numbers(row));
            const int col = anyColumn ? static_cast<int>(rng() % inputs) : 0;
            const int kept = row[col];
            row[col] = col == 0 ? 1 : kept + 1 + static_cast<int>(rng() % 3);
            row.back() = 0;
            text += Line(Numbers(row));
            row[col] = kept;
            for (int k = 0; k < 2; ++k) {
                fresh();
                row[0] = 0;
                text += Line(Numbers(row));
            }
        }
        break;
    }
    case Shape::TiedTwinRows: {
        // Groups as above, but the fresh rows draw their cells with
        // repetition from a few levels around zero, a zero written 0 or -0
        // at random, and a target row's cell is a level or lies halfway
        // between two: after the first factor, a pass meets its own value
        // in some columns and in none in others, and the nearest values
        // around it tie, also with rows the term already excludes. Now and
        // then a fresh row is a target row.
        const int levels = 2 + static_cast<int>(rng() % 12);
        const auto draw = [&] { return 2 * (static_cast<int>(rng() % levels) - levels / 2); };
        std::vector<int> row(cols);  // twice the values, so that halves are whole
        const auto emit = [&] {
            std::vector<std::string> cells;
            for (int c = 0; c < inputs; ++c) {
                const int v = row[c];
                if (v == 0)
                    cells.push_back(rng() % 2 == 0 ? "-0" : "0");
                else
                    cells.push_back((v < 0 ? "-" : "") + std::to_string(std::abs(v) / 2) + (v % 2 != 0 ? ".5" : ""));
            }
            cells.push_back(row.back() != 0 ? "1" : "0");
            text += Line(cells);
        };
        for (int r = 0; r + 3 < n; r += 4) {
            for (int c = 1; c < inputs; ++c)
                row[c] = draw() + (rng() % 2 == 0 ? 1 : 0);
            row[0] = 0;
            row.back() = 1;
            emit();
            const int col = rng() % 2 == 0 ? 0 : static_cast<int>(rng() % inputs);
            const int kept = row[col];
            row[col] = col == 0 ? 2 : kept + 2;
            row.back() = 0;
            emit();
            row[col] = kept;
            for (int k = 0; k < 2; ++k) {
                for (int c = 1; c < inputs; ++c)
                    row[c] = draw();
                row[0] = 0;
                row.back() = rng() % 8 == 0 ? 1 : 0;
                emit();
            }
        }
        break;
    }
    case Shape::RandomDifferences: {
        // Every second row an all-zero target row; the others hold a value
        // that falls row by row, now and then negative, in a fifth of the
        // columns chosen at random: the passes of a term read the rows'
        // differences and end on columns anywhere in the row. In a third of
        // the tables the values are a few levels instead, so that the ends
        // of factors fall inside long runs of equal values; in a fourth the
        // rows differ in half the columns, too many for lists of differences.
        const int changed = std::max(1, inputs / (rng() % 4 == 0 ? 2 : 5));
        const bool fewLevels = rng() % 3 == 0;
        int value = n;
        std::vector<int> columns(inputs);
        for (int r = 0; r < n; ++r) {
            std::vector<int> row(cols, 0);
            if (r % 2 == 0) {
                row.back() = 1;
            } else {
                for (int c = 0; c < inputs; ++c)
                    columns[c] = c;
                std::shuffle(columns.begin(), columns.end(), rng);
                for (int k = 0; k < changed; ++k) {
                    const int v = fewLevels ? 1 + static_cast<int>(rng() % 3) : value;
                    row[columns[k]] = rng() % 6 == 0 ? -v : v;
                }
                value -= rng() % 4 == 0 ? 0 : 1;
            }
            text += Line(Numbers(row));
        }
        break;
    }
    case Shape::ClassDifferences:
    case Shape::MirroredClassDifferences: {
        // Target rows in a few classes, each the all-zero row with small
        // values in one to three columns (now and then the last ones);
        // the other rows hold a falling value in random columns, and some
        // hold small values too, below, between or at the classes' own, so
        // that later factors on those columns may or may not keep a class
        // out; some are a class's row one cell off. Terms of one class
        // cover others or not as their passes go.
        const int classes = 2 + static_cast<int>(rng() % 5);
        std::vector<std::vector<int>> patterns(classes, std::vector<int>(cols, 0));
        for (std::size_t k = 1; k < patterns.size(); ++k) {
            const int changed = 1 + static_cast<int>(rng() % 3);
            for (int i = 0; i < changed; ++i) {
                const int c = rng() % 5 == 0 ? inputs - 1 - static_cast<int>(rng() % std::min(2, inputs))
                                             : static_cast<int>(rng() % std::min(inputs, 4));
                patterns[k][c] = static_cast<int>(rng() % 5) - 2;
            }
        }
        for (auto& pattern : patterns)
            pattern.back() = 1;
        const int changed = std::max(1, inputs / 4);
        const int smallShare = 1 + static_cast<int>(rng() % 8);
        // Mirrored, most other rows lie below the classes' values rather
        // than above, so that it is the rows on the other side of the own
        // value that decide whether a later factor keeps a class out.
        const int sign = shape == Shape::MirroredClassDifferences ? -1 : 1;
        int value = n;
        for (int r = 0; r < n; ++r) {
            std::vector<int> row;
            if (r % 2 == 0) {
                row = patterns[rng() % patterns.size()];
            } else if (rng() % 4 == 0) {
                // A class's twin, one cell off: a pass that meets it first
                // may end there on the last open column.
                row = patterns[rng() % patterns.size()];
                row[rng() % inputs] = value--;
                row.back() = 0;
            } else {
                row.assign(cols, 0);
                for (int k = 0; k < changed; ++k)
                    row[rng() % inputs] = rng() % 7 == 0 ? -value : value;
                for (int c = 0; c < std::min(inputs, 4); ++c)
                    if (static_cast<int>(rng() % 64) < smallShare)
                        row[c] = static_cast<int>(rng() % 7) - 3;
                value -= rng() % 4 == 0 ? 0 : 1;
            }
            for (int c = 0; c < inputs; ++c)
                row[c] *= sign;
            text += Line(Numbers(row));
        }
        break;
    }
    case Shape::FewDifferences: {
        // A few patterns of target rows; every non-target row is one of them
        // with a few cells changed, to values that fall row by row, so that
        // passes exclude few rows and read only the changed columns.
        std::vector<std::vector<int>> patterns(1 + rng() % 6, std::vector<int>(cols, 1));
        for (auto& pattern : patterns)
            for (int c = 0; c < inputs; ++c)
                pattern[c] = static_cast<int>(rng() % 2);
        const int most = std::max(1, inputs / 3);
        int value = 2 * n;
        for (int r = 0; r < n; ++r) {
            std::vector<int> row = patterns[rng() % patterns.size()];
            if (rng() % 2 == 0) {
                const int changed = 1 + static_cast<int>(rng() % most);
                for (int k = 0; k < changed; ++k)
                    row[rng() % inputs] = rng() % 4 == 0 ? -value : value;
                value -= rng() % 3 == 0 ? 0 : 1;
                row.back() = 0;
            }
            text += Line(Numbers(row));
        }
        break;
    }
    case Shape::Binary: {
        // Few distinct values: many collisions, equal covers and duplicate terms.
        for (int r = 0; r < n; ++r) {
            std::vector<int> row(cols);
            for (int c = 0; c < cols; ++c)
                row[c] = static_cast<int>(rng() % 2);
            text += Line(Numbers(row));
        }
        break;
    }
    }
    return text;
}

}  // namespace torv
