#pragma once

#include <cstdint>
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

}  // namespace torv
