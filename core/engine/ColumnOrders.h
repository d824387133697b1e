#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace torv {

// The searched columns of a table in memory, sorted once for several runs
// of the fast engine on the very same rows (one per class value of a set
// of rows): the index of each run takes its orders and its row hashes from
// here instead of sorting and hashing the table again. A run whose rows or
// searched columns are not these sorts them itself.
struct ColumnOrders {
    std::vector<int> columns;  // the searched columns, 0-based, ascending
    int rowCount = 0;
    // Per column, by its place in columns: the rows in ascending order of
    // value, equal values (-0 and 0 among them) by ascending row, and for
    // each of them the rank of its value among the column's distinct values.
    std::vector<std::uint32_t> rows;   // [p * rowCount + i]
    std::vector<std::uint32_t> ranks;  // [p * rowCount + i]
    std::vector<std::uint64_t> hashes;  // by row, as RowProjections hashes it
};

ColumnOrders OrderColumns(const std::vector<std::vector<double>>& table, const std::vector<int>& columns);

// An integer key that orders doubles as < does; -0 and 0 get one key, as
// they compare equal.
std::uint64_t OrderKey(double value);

// The rows 0 .. keys.size() - 1 in ascending order of their keys, equal
// keys by ascending row: a stable radix sort a byte at a time, passing
// over the bytes in which all keys agree. keys come out sorted.
void RowsByKey(std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& order);

// Columns sorted together, reading each row of the table once for all of
// them; few, so that the blocks spread evenly over the threads.
inline constexpr std::size_t kColumnsPerBlock = 4;

// A block reads and writes a few bytes of every row, rows far apart: the
// lines of the rows this far ahead are asked for while it works on these.
inline constexpr std::size_t kRowsAheadOfBlock = 16;

// Calls block(b) for every block of kColumnsPerBlock of these many columns
// of a table of these many rows, on the pool's threads for a large table.
void ForColumnBlocks(std::size_t columns, std::size_t rows, const std::function<void(int)>& block);

// Sorts block b of columns (0-based columns of the table, whose row r
// cells(r) gives): for the column at each position p of the block,
// sorted(p, keys, order) is given the column's keys ascending and its rows
// in that order, as RowsByKey leaves them.
template <typename Cells, typename Sorted>
void SortColumnBlock(int block, std::size_t rows, const std::vector<int>& columns, Cells cells, Sorted sorted)
{
    const std::size_t first = static_cast<std::size_t>(block) * kColumnsPerBlock;
    const std::size_t count = std::min(kColumnsPerBlock, columns.size() - first);
    std::vector<std::vector<std::uint64_t>> keys(count, std::vector<std::uint64_t>(rows));
    for (std::size_t row = 0; row < rows; ++row) {
        if (row + kRowsAheadOfBlock < rows)
            __builtin_prefetch(&cells(row + kRowsAheadOfBlock)[columns[first]]);
        const auto values = cells(row);
        for (std::size_t k = 0; k < count; ++k)
            keys[k][row] = OrderKey(values[columns[first + k]]);
    }
    std::vector<std::uint32_t> order;
    for (std::size_t k = 0; k < count; ++k) {
        RowsByKey(keys[k], order);
        sorted(first + k, keys[k], order);
    }
}

}  // namespace torv
