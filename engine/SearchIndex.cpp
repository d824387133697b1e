/*
 * Builds lookup data for a search over the active columns. The constructor splits the rows by
 * class, SortColumn ranks the values of one column and groups rows by rank, and the hashes of the
 * non-target rows are sorted for Collides. The results mirror the table and row classes at
 * construction, so neither may change afterwards.
 */
#include "engine/SearchIndex.h"

#include <algorithm>
#include <bit>

#include "engine/Workers.h"

namespace {

// An integer key that orders doubles as < does; -0 and 0 get one key, as
// they compare equal.
std::uint64_t OrderKey(double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
    // Negative numbers have all bits inverted, which reverses their order; others get the top bit
    // set and so land above them. Thus -2.0 gives 0x3FFF..., -1.0 gives 0x400F..., 0 gives
    // 0x8000... and 1.0 gives 0xBFF0....
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash * 0xff51afd7ed558ccdULL;
}

}  // namespace

SearchIndex::SearchIndex(const WorkState& work) : m_work(work)
{
    for (int col = 0; col < work.g_colCount; ++col)
        if (work.g_colState[col] == -1)
            m_activeCols.push_back(col);
    for (int row = 0; row < work.g_rowCount; ++row)
        (work.g_rowClass[row] == 2 ? m_targetRows : m_nonTargetRows).push_back(row);

    const std::size_t active = m_activeCols.size();
    // All shared arrays get their full size here, because SortColumn may run on several threads
    // and writes just the elements that belong to its own p.
    m_rank.resize(active * work.g_rowCount);
    m_nonTargetByValue.resize(active * m_nonTargetRows.size());
    m_nonTargetStarts.resize(active);
    m_targetByValue.resize(active * m_targetRows.size());
    m_targetStarts.resize(active);
    m_targetRanks.resize(active * m_targetRows.size());
    // Threads pay only for tables of some size.
    const auto sortColumn = [this](int p) { SortColumn(p); };
    if (active * work.g_rowCount >= 100000)
        ParallelFor(static_cast<int>(active), sortColumn);
    else
        for (std::size_t p = 0; p < active; ++p)
            sortColumn(static_cast<int>(p));

    m_nonTargetHashes.reserve(m_nonTargetRows.size());
    for (int row : m_nonTargetRows)
        m_nonTargetHashes.emplace_back(ProjectionHash(row), row);
    // Collides searches this list by bisection and depends on the order.
    std::sort(m_nonTargetHashes.begin(), m_nonTargetHashes.end());
}

void SearchIndex::SortColumn(int p)
{
    const int col = m_activeCols[p];
    const int rows = m_work.g_rowCount;
    std::vector<std::pair<std::uint64_t, Index>> keyed;
    keyed.reserve(rows);
    for (int row = 0; row < rows; ++row)
        keyed.emplace_back(OrderKey(m_work.g_table[row][col]), static_cast<Index>(row));
    // Pairs compare by key, then by row, so equal values stay in ascending row order.
    std::sort(keyed.begin(), keyed.end());

    std::vector<Index> targetPosition(rows);
    for (std::size_t t = 0; t < m_targetRows.size(); ++t)
        targetPosition[m_targetRows[t]] = static_cast<Index>(t);

    const std::size_t active = m_activeCols.size();
    const std::size_t targetBase = static_cast<std::size_t>(p) * m_targetRows.size();
    Index* nonTargetByValue = m_nonTargetByValue.data() + static_cast<std::size_t>(p) * m_nonTargetRows.size();
    Index* targetByValue = m_targetByValue.data() + targetBase;
    std::vector<Index>& nonTargetStarts = m_nonTargetStarts[p];
    std::vector<Index>& targetStarts = m_targetStarts[p];
    Index nonTarget = 0;
    Index target = 0;
    int rank = -1;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        const auto [key, row] = keyed[i];
        // A new value opens a new rank and records how many rows of each class came before it. For
        // values 5, 3, 5, 8 with rows 0 and 3 as targets, the ranks are 1, 0, 1, 2, the non-target
        // starts 0, 1, 2, 2 and the target starts 0, 0, 1, 2.
        if (i == 0 || key != keyed[i - 1].first) {
            ++rank;
            nonTargetStarts.push_back(nonTarget);
            targetStarts.push_back(target);
        }
        m_rank[row * active + p] = static_cast<Index>(rank);
        if (m_work.g_rowClass[row] == 2) {
            m_targetRanks[targetBase + targetPosition[row]] = static_cast<Index>(rank);
            // Targets are stored as positions in m_targetRows, non-targets as table row numbers;
            // the two must not be mixed.
            targetByValue[target++] = targetPosition[row];
        } else {
            nonTargetByValue[nonTarget++] = row;
        }
    }
    // The closing entry lets the rows of rank r be read as starts[r] up to starts[r + 1], for the
    // last rank too.
    nonTargetStarts.push_back(nonTarget);
    targetStarts.push_back(target);
}

std::uint64_t SearchIndex::ProjectionHash(int row) const
{
    // Mix depends on order, so rows are comparable only because all of them are hashed in
    // m_activeCols order.
    std::uint64_t hash = 0;
    for (int col : m_activeCols)
        hash = Mix(hash, OrderKey(m_work.g_table[row][col]));
    return hash;
}

bool SearchIndex::Collides(int targetRow) const
{
    const auto& cells = m_work.g_table[targetRow];
    const std::uint64_t hash = ProjectionHash(targetRow);
    // Row -1 sorts before any real row, so the search lands on the first entry with this hash.
    auto it = std::lower_bound(m_nonTargetHashes.begin(), m_nonTargetHashes.end(), std::make_pair(hash, -1));
    for (; it != m_nonTargetHashes.end() && it->first == hash; ++it) {
        const auto& other = m_work.g_table[it->second];
        // Different rows can share a hash, so the cells decide. With no active columns, any
        // non-target row counts as equal.
        if (std::all_of(m_activeCols.begin(), m_activeCols.end(), [&](int col) { return cells[col] == other[col]; }))
            return true;
    }
    return false;
}
