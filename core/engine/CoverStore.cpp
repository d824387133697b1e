#include "CoverStore.h"

#include <algorithm>

#include "RowNumbers.h"

namespace torv {

namespace {

std::uint64_t HashOf(std::span<const CoverStore::Position> positions)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL ^ positions.size();
    for (const auto p : positions)
        hash = (hash ^ p) * 0x100000001b3ULL;
    return hash;
}

}  // namespace

CoverStore::CoverStore(std::vector<int> targetRows)
    : m_targetRows(std::move(targetRows)), m_words((m_targetRows.size() + 63) / 64)
{
}

void CoverStore::Add(std::span<const Position> positions)
{
    const std::uint64_t hash = HashOf(positions);
    const auto [begin, end] = m_byHash.equal_range(hash);
    for (auto it = begin; it != end; ++it)
        if (Equal(it->second, positions)) {
            m_entries.push_back(it->second);
            return;
        }

    Set s;
    s.size = positions.size();
    // A list takes four bytes a position, a bitset a bit per target row.
    s.dense = positions.size() * 32 > m_targetRows.size();
    if (s.dense) {
        s.offset = m_bits.size();
        m_bits.resize(m_bits.size() + m_words, 0);
        for (const auto p : positions)
            m_bits[s.offset + p / 64] |= std::uint64_t{1} << (p % 64);
    } else {
        s.offset = m_lists.size();
        m_lists.insert(m_lists.end(), positions.begin(), positions.end());
    }
    const int id = static_cast<int>(m_sets.size());
    m_sets.push_back(s);
    m_byHash.emplace(hash, id);
    m_entries.push_back(id);
}

bool CoverStore::Equal(int set, std::span<const Position> positions) const
{
    const Set& s = m_sets[set];
    if (s.size != positions.size())
        return false;
    if (!s.dense)
        return std::equal(positions.begin(), positions.end(), m_lists.begin() + static_cast<std::ptrdiff_t>(s.offset));
    return std::all_of(positions.begin(), positions.end(), [&](Position p) { return Holds(s, p); });
}

bool CoverStore::Holds(const Set& s, Position p) const
{
    if (s.dense)
        return (m_bits[s.offset + p / 64] >> (p % 64)) & 1;
    const auto list = m_lists.begin() + static_cast<std::ptrdiff_t>(s.offset);
    return std::binary_search(list, list + static_cast<std::ptrdiff_t>(s.size), p);
}

void CoverStore::Reorder(std::span<const int> order)
{
    std::vector<int> entries(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        entries[k] = m_entries[order[k]];
    m_entries = std::move(entries);
}

void CoverStore::Reverse() { std::reverse(m_entries.begin(), m_entries.end()); }

bool CoverStore::Includes(int outer, int inner) const
{
    if (outer == inner)
        return true;
    const Set& o = m_sets[outer];
    const Set& i = m_sets[inner];
    if (o.size < i.size)
        return false;
    if (i.size == 0)
        return true;
    if (o.dense && i.dense) {
        for (std::size_t w = 0; w < m_words; ++w)
            if (m_bits[i.offset + w] & ~m_bits[o.offset + w])
                return false;
        return true;
    }
    // A sparse inner set (a dense one cannot fit into a sparse outer one):
    // its ends first, as they fail most often.
    const auto list = m_lists.begin() + static_cast<std::ptrdiff_t>(i.offset);
    if (!Holds(o, list[0]) || !Holds(o, list[i.size - 1]))
        return false;
    if (o.dense)
        return std::all_of(list, list + static_cast<std::ptrdiff_t>(i.size), [&](Position p) { return Holds(o, p); });
    const auto outerList = m_lists.begin() + static_cast<std::ptrdiff_t>(o.offset);
    return std::includes(outerList, outerList + static_cast<std::ptrdiff_t>(o.size), list,
                         list + static_cast<std::ptrdiff_t>(i.size));
}

std::string CoverStore::Text(int set) const
{
    std::string text;
    ForEach(set, [&](Position p) { text += RowNumberText(m_targetRows[p] + 1); });
    return text;
}

std::vector<int> CoverStore::Rows(int set) const
{
    std::vector<int> rows;
    rows.reserve(Size(set));
    ForEach(set, [&](Position p) { rows.push_back(m_targetRows[p] + 1); });
    return rows;
}

CoverStore* ActiveCoverStore(CoverStore* store, std::size_t entries)
{
    return store && store->Count() == entries ? store : nullptr;
}

}  // namespace torv
