#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "ClassModels.h"
#include "core/model/Model.h"

namespace torv {

// How the boxes of one class are grown and pruned.
struct BoxSearchOptions {
    // The share of the rows still to cover that is held out, each time a box
    // is grown, to prune it on: walls that fit only the rows they were
    // grown on do not hold on the held-out ones.
    double pruneShare = 1.0 / 3.0;
    std::uint64_t seed = 1;
};

// A wall of a box on one column: x <= at (upper) or x >= at, strict when
// not inclusive.
struct BoxWall {
    int column = 0;  // 0-based
    bool upper = false;
    double at = 0.0;
    bool inclusive = true;

    bool Admits(double value) const
    {
        if (upper)
            return inclusive ? value <= at : value < at;
        return inclusive ? value >= at : value > at;
    }
};

// The walls a box is grown with, one at a time: of every wall on every
// column that the covered rows of the grow set allow, the one of the
// largest information gain (the class rows it keeps, times how much it
// raises their share), until no row of another class is left inside or no
// wall gains. A wall lies midway between the last value it keeps and the
// first it leaves out. grow holds the rows (indexes into rows) to grow on.
std::vector<BoxWall> GrowBox(const TableRows& rows, const std::vector<char>& inClass, const std::vector<int>& columns,
                             const std::vector<int>& grow);

// How many walls of a grown box to keep: the number whose box scores best
// on the prune rows by (class rows - other rows) / rows inside, of equal
// scores the fewest; at least one. Without prune rows the box keeps all.
std::size_t PrunedLength(const TableRows& rows, const std::vector<char>& inClass, const std::vector<BoxWall>& walls,
                         const std::vector<int>& prune);

// The boxes of one class (inClass[r] != 0), grown one after another: each
// box is grown on a random part of the rows not yet covered, pruned on the
// rest, and kept while at least half the held-out rows inside are of the
// class and it holds at least two class rows; the rows it covers are then
// set aside. Each box becomes a term
// with one factor per bounded column (a side without a wall is open: an
// infinite bound), its rank the class rows it covers, its rows and
// nonTargetRows 1-based; the terms are in descending order of rank.
std::vector<Term> SearchBoxes(const TableRows& rows, const std::vector<char>& inClass, const std::vector<int>& columns,
                              const BoxSearchOptions& options);

// Per searched column, the distinct values of the rows in ascending order
// and each row's place among them: the same for every class, so found once
// for all of them.
struct RankedColumns {
    std::vector<int> rank;           // [row * columns + k]: the place of the row's value among all places
    std::vector<std::size_t> start;  // per column, its first place; one more for the end
    std::vector<double> low;         // per place, the first value of equal ones in the column's order
    std::vector<double> high;        // and the last (they differ only for zeros of both signs)
    std::vector<int> rows;           // per place, the rows that hold its value
    bool negativeZeros = false;      // whether some value is -0
};
RankedColumns RankColumns(const TableRows& rows, const std::vector<int>& columns);

// The ranks of the table made of the given rows of a table (rows[i] its
// row i), from the ranks of the whole table over the same columns, as
// RankColumns would give them: the places a row holds are kept, renumbered
// in their order, without sorting again. A table with a NaN in a column
// has no order to keep: rank such a table itself.
RankedColumns RanksOfRows(const RankedColumns& whole, const TableRows& table, const std::vector<int>& columns,
                          const std::vector<int>& rows);

// The values of a table's columns, each copied out whole the first time a
// box search asks for it, so that a box's rows are found from values side
// by side in memory rather than from each row's own. One copy serves the
// searches of every class of a set of rows, from several threads at once.
class ColumnValues {
public:
    explicit ColumnValues(const TableRows& rows);
    const std::vector<double>& Of(int column) const;

private:
    const TableRows& m_rows;
    mutable std::vector<std::vector<double>> m_values;
    mutable std::unique_ptr<std::once_flag[]> m_copied;
};

// SearchBoxes with the columns already ranked and their values shared.
std::vector<Term> SearchBoxes(const TableRows& rows, const std::vector<char>& inClass, const std::vector<int>& columns,
                              const RankedColumns& ranked, const ColumnValues& values, const BoxSearchOptions& options);

}  // namespace torv
