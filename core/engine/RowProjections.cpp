/*
 * Takes or computes a hash per row over the searched columns, then finds the target rows that
 * equal a non-target row there. The constructor sorts the non-target rows by hash, looks each
 * target row up by binary search and compares cells only where hashes agree. Large tables are
 * split into blocks of rows across threads; each block writes only its own rows' entries, so no
 * locking is needed.
 */
#include "RowProjections.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

#include "Workers.h"
#include "core/model/StateCodes.h"

namespace torv {

namespace {

// Rows taken at a time by one thread.
constexpr int kRowsPerBlock = 512;

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash * 0xff51afd7ed558ccdULL;
}

// Calls work(begin, end) for blocks of the rows.
void ForRowBlocks(int rows, bool parallel, const std::function<void(int, int)>& work)
{
    // Rounds up to keep a short last block: 1000 rows make 2 blocks, of 512 and 488; no rows make
    // none.
    const int blocks = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
    const auto block = [&](int b) { work(b * kRowsPerBlock, std::min(rows, (b + 1) * kRowsPerBlock)); };
    if (parallel)
        ParallelFor(blocks, block);
    else
        for (int b = 0; b < blocks; ++b)
            block(b);
}

}  // namespace

std::uint64_t RowHash(const double* row, const std::vector<int>& columns)
{
    std::uint64_t hash = 0;
    for (const int col : columns) {
        const double value = row[col];
        // The collision test compares cells with ==, under which -0 equals 0; hashing their
        // differing bits would part equal rows and miss the collision.
        hash = Mix(hash, std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value));
    }
    return hash;
}

std::vector<std::uint64_t> RowHashes(int rows, const std::vector<int>& columns,
                                     const std::function<const double*(std::size_t)>& cells)
{
    std::vector<std::uint64_t> hashes(static_cast<std::size_t>(rows));
    ForRowBlocks(rows, columns.size() * static_cast<std::size_t>(rows) >= kParallelCells, [&](int begin, int end) {
        for (int row = begin; row < end; ++row)
            hashes[row] = RowHash(cells(static_cast<std::size_t>(row)), columns);
    });
    return hashes;
}

RowProjections::RowProjections(const WorkState& work, const std::vector<std::uint64_t>* hashes)
{
    std::vector<int> active;
    for (int col = 0; col < work.g_colCount; ++col)
        if (work.g_colState[col] == kColumnSearched)
            active.push_back(col);
    const int rows = work.g_rowCount;
    const bool parallel = active.size() * static_cast<std::size_t>(rows) >= kParallelCells;
    m_hashes = hashes ? *hashes : RowHashes(rows, active, [&work](std::size_t row) { return work.g_table[row].data(); });

    std::vector<std::pair<std::uint64_t, int>> nonTargets;
    for (int row = 0; row < rows; ++row)
        if (work.g_rowClass[row] != kTargetRow)
            nonTargets.emplace_back(m_hashes[row], row);
    std::sort(nonTargets.begin(), nonTargets.end());
    // One char per row, not packed bits, so threads can set neighbouring rows without a race.
    m_collides.assign(static_cast<std::size_t>(rows), 0);
    ForRowBlocks(rows, parallel, [&](int begin, int end) {
        for (int row = begin; row < end; ++row) {
            if (work.g_rowClass[row] != kTargetRow)
                continue;
            const auto cells = work.g_table[row];
            // Row -1 sorts before every real row, so this lands on the first non-target row with
            // the hash, if any.
            auto it = std::lower_bound(nonTargets.begin(), nonTargets.end(), std::make_pair(m_hashes[row], -1));
            // Equal hashes may be chance, so the cells decide; the first match ends the scan.
            for (; it != nonTargets.end() && it->first == m_hashes[row] && !m_collides[row]; ++it) {
                const auto other = work.g_table[it->second];
                m_collides[row] = std::all_of(active.begin(), active.end(), [&](int col) { return cells[col] == other[col]; });
            }
        }
    });
}

}  // namespace torv
