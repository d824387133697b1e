/*
 * Turns each searched column into a sorted row order with dense ranks, by mapping doubles to
 * integer keys and radix sorting those. OrderColumns hashes the rows, then hands the columns out
 * in blocks; each block builds its keys through OrderKey, sorts them with RowsByKey and writes the
 * result into its own columns' slices, so blocks on different threads need no lock.
 */
#include "ColumnOrders.h"

#include <array>
#include <bit>

#include "RowProjections.h"
#include "Workers.h"

namespace torv {

std::uint64_t OrderKey(double value)
{
    // Larger negative magnitudes have larger bit patterns, so negatives are inverted, while the
    // others get the top bit set to land above them: -2.0 gives 0x3FFF..., -1.0 gives 0x400F...,
    // 1.0 gives 0xBFF0....
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

void RowsByKey(std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& order)
{
    const std::size_t rows = keys.size();
    order.resize(rows);
    std::vector<std::uint64_t> sortedKeys(rows);
    std::vector<std::uint32_t> sortedOrder(rows);
    for (std::size_t row = 0; row < rows; ++row)
        order[row] = static_cast<std::uint32_t>(row);
    // Only the bytes in which some keys differ need a pass.
    std::uint64_t anyBits = 0;
    std::uint64_t allBits = ~std::uint64_t{0};
    for (std::uint64_t key : keys) {
        anyBits |= key;
        allBits &= key;
    }
    std::vector<int> varying;
    for (int b = 0; b < 8; ++b)
        if (((anyBits ^ allBits) >> (8 * b)) & 255)
            varying.push_back(b);
    // A digit d is counted in slot d + 1, so the running sum leaves in slot d the number of keys
    // with smaller digits: digits 2, 0, 2 start digit 2 at 1. Passes only permute the keys, so
    // counts taken once hold for all of them.
    std::vector<std::array<std::size_t, 257>> starts(varying.size());
    for (std::uint64_t key : keys)
        for (std::size_t v = 0; v < varying.size(); ++v)
            ++starts[v][((key >> (8 * varying[v])) & 255) + 1];
    for (std::size_t v = 0; v < varying.size(); ++v) {
        std::array<std::size_t, 257>& start = starts[v];
        for (std::size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        const int shift = 8 * varying[v];
        // Going forward keeps keys of equal digit in the order of the earlier, lower-byte passes;
        // without that the sort would break.
        for (std::size_t i = 0; i < rows; ++i) {
            const std::size_t to = start[(keys[i] >> shift) & 255]++;
            sortedKeys[to] = keys[i];
            sortedOrder[to] = order[i];
        }
        keys.swap(sortedKeys);
        order.swap(sortedOrder);
    }
}

void ForColumnBlocks(std::size_t columns, std::size_t rows, const std::function<void(int)>& block)
{
    // Rounded up: 9 columns make 3 blocks, the last of one column.
    const int blocks = static_cast<int>((columns + kColumnsPerBlock - 1) / kColumnsPerBlock);
    if (columns * rows >= kParallelCells)
        ParallelFor(blocks, block);
    else
        for (int b = 0; b < blocks; ++b)
            block(b);
}

ColumnOrders OrderColumns(const std::vector<std::vector<double>>& table, const std::vector<int>& columns)
{
    ColumnOrders orders;
    orders.columns = columns;
    orders.rowCount = static_cast<int>(table.size());
    const std::size_t rows = table.size();
    orders.rows.resize(columns.size() * rows);
    orders.ranks.resize(columns.size() * rows);
    const auto cells = [&table](std::size_t row) { return table[row].data(); };
    orders.hashes = RowHashes(orders.rowCount, columns, cells);
    ForColumnBlocks(columns.size(), rows, [&](int block) {
        SortColumnBlock(block, rows, columns, cells,
                        [&](std::size_t p, const std::vector<std::uint64_t>& keys, const std::vector<std::uint32_t>& order) {
                            const std::size_t base = p * rows;
                            std::uint32_t rank = 0;
                            for (std::size_t i = 0; i < rows; ++i) {
                                // Keys 5, 5, 9 get ranks 0, 0, 1.
                                rank += i > 0 && keys[i] != keys[i - 1];
                                orders.rows[base + i] = order[i];
                                orders.ranks[base + i] = rank;
                            }
                        });
    });
    return orders;
}

}  // namespace torv
