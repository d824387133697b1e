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
    m_nonTargetValues.resize(active * m_nonTargetRows.size());
    m_nonTargetByValue.resize(active * m_nonTargetRows.size());
    m_targetValues.resize(active * m_targetRows.size());
    m_targetByValue.resize(active * m_targetRows.size());
    ParallelFor(static_cast<int>(active), [this](int p) { SortColumn(p); });

    m_nonTargetHashes.reserve(m_nonTargetRows.size());
    for (int row : m_nonTargetRows)
        m_nonTargetHashes.emplace_back(ProjectionHash(row), row);
    std::sort(m_nonTargetHashes.begin(), m_nonTargetHashes.end());
}

void SearchIndex::SortColumn(int p)
{
    const int col = m_activeCols[p];
    std::vector<std::pair<std::uint64_t, Row>> keyed;
    keyed.reserve(m_work.g_rowCount);
    for (int row = 0; row < m_work.g_rowCount; ++row)
        keyed.emplace_back(OrderKey(m_work.g_table[row][col]), static_cast<Row>(row));
    std::sort(keyed.begin(), keyed.end());

    std::size_t target = static_cast<std::size_t>(p) * m_targetRows.size();
    std::size_t nonTarget = static_cast<std::size_t>(p) * m_nonTargetRows.size();
    for (const auto& [key, row] : keyed) {
        const double value = m_work.g_table[row][col];
        if (m_work.g_rowClass[row] == 2) {
            m_targetValues[target] = value;
            m_targetByValue[target++] = row;
        } else {
            m_nonTargetValues[nonTarget] = value;
            m_nonTargetByValue[nonTarget++] = row;
        }
    }
}

std::uint64_t SearchIndex::ProjectionHash(int row) const
{
    std::uint64_t hash = 0;
    for (int col : m_activeCols)
        hash = Mix(hash, OrderKey(m_work.g_table[row][col]));
    return hash;
}

bool SearchIndex::Collides(int targetRow) const
{
    const auto& cells = m_work.g_table[targetRow];
    const std::uint64_t hash = ProjectionHash(targetRow);
    auto it = std::lower_bound(m_nonTargetHashes.begin(), m_nonTargetHashes.end(), std::make_pair(hash, -1));
    for (; it != m_nonTargetHashes.end() && it->first == hash; ++it) {
        const auto& other = m_work.g_table[it->second];
        if (std::all_of(m_activeCols.begin(), m_activeCols.end(), [&](int col) { return cells[col] == other[col]; }))
            return true;
    }
    return false;
}
