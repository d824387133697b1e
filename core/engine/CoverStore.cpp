/*
 * Interns sets of target positions: an added set is hashed, compared with the stored sets under
 * that hash, and either shared by its id or appended to one of three flat arrays. Entries hold
 * only ids, so reordering them moves no set data. Sets added as positions and sets added as
 * intervals are looked up in separate maps, so the same rows can have an id of each sort.
 * Inclusion tests pick a method by how the two sets are stored, and positions become 1-based row
 * numbers only on output.
 */
#include "CoverStore.h"

#include <algorithm>

#include "RowNumbers.h"

namespace torv {

namespace {

// Equal hashes only nominate candidates; the callers compare contents before sharing a set.
template <typename T>
std::uint64_t HashOf(std::span<const T> values)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL ^ values.size();
    for (const auto v : values)
        hash = (hash ^ static_cast<std::uint32_t>(v)) * 0x100000001b3ULL;
    return hash;
}

// A set is kept as rank intervals only when it is this large: below it the
// bits of even a thousand distinct sets take little room.
constexpr std::size_t kRangesFrom = 512;

}  // namespace

// The word count reads the member, not the moved-from parameter, so m_targetRows must stay
// declared before m_words. 130 target rows give 3 words.
CoverStore::CoverStore(std::vector<int> targetRows, std::shared_ptr<const SearchIndex> index)
    : m_index(std::move(index)), m_targetRows(std::move(targetRows)), m_words((m_targetRows.size() + 63) / 64)
{
}

bool CoverStore::RangesPay(std::size_t targetCount, std::size_t size, std::size_t columns)
{
    // The smaller of the list and bitset sizes in bytes. For 50000 of 100000 target rows that is
    // 12504, the bitset, so intervals over up to 1041 columns pay.
    const std::size_t stored = std::min(size * sizeof(Position), (targetCount + 63) / 64 * sizeof(std::uint64_t));
    return size >= kRangesFrom && 3 * columns * sizeof(int) < stored;
}

void CoverStore::AddRanges(std::span<const int> ranges, std::size_t size)
{
    const std::uint64_t hash = HashOf(ranges) ^ size;
    const auto [begin, end] = m_byRanges.equal_range(hash);
    for (auto it = begin; it != end; ++it) {
        const Set& s = m_sets[it->second];
        const auto held = Triples(s);
        // Compares the intervals, not the rows they admit: different intervals with the same rows
        // stay separate sets.
        if (s.size == size && std::equal(held.begin(), held.end(), ranges.begin(), ranges.end())) {
            m_entries.push_back(it->second);
            return;
        }
    }
    Set s;
    s.kind = Kind::Ranges;
    s.size = size;
    s.offset = m_ranges.size();
    s.triples = ranges.size() / 3;
    m_ranges.insert(m_ranges.end(), ranges.begin(), ranges.end());
    const int id = static_cast<int>(m_sets.size());
    m_sets.push_back(s);
    m_byRanges.emplace(hash, id);
    m_entries.push_back(id);
}

// The span points into m_ranges, so it must not be used after AddRanges has appended to it.
std::span<const int> CoverStore::Triples(const Set& s) const
{
    return std::span<const int>(m_ranges).subspan(s.offset, 3 * s.triples);
}

// Each interval of the outer set holds the inner set's on its column: a
// proof of inclusion without reading rows, though not the only way to be
// included.
bool CoverStore::RangesInclude(const Set& outer, const Set& inner) const
{
    const auto o = Triples(outer);
    const auto i = Triples(inner);
    std::size_t k = 0;
    for (std::size_t j = 0; j < o.size(); j += 3) {
        // Both sides ascend by column, so k never moves back. Inner columns the outer set leaves
        // free are skipped, as they only narrow the inner set.
        while (k < i.size() && i[k] < o[j])
            k += 3;
        if (k == i.size() || i[k] != o[j] || i[k + 1] < o[j + 1] || i[k + 2] > o[j + 2])
            return false;
    }
    return true;
}

// The rows of a set of intervals, ascending: those inside the interval of
// fewest target rows, tested against the others.
std::vector<CoverStore::Position> CoverStore::RangeRows(const Set& s) const
{
    const auto t = Triples(s);
    std::vector<Position> rows;
    if (t.empty())
        return rows;
    std::size_t narrowest = 0;
    std::size_t fewest = SIZE_MAX;
    for (std::size_t j = 0; j < t.size(); j += 3) {
        const auto& starts = m_index->TargetRankStarts(t[j]);
        // Ranks lo to hi fill the slots from starts[lo] up to starts[hi + 1]: with 10 and 25
        // there, 15 rows. An interval with lo above hi counts as empty before the subtraction,
        // which could otherwise wrap to a huge count.
        const std::size_t count = t[j + 1] > t[j + 2] ? 0 : starts[t[j + 2] + 1] - starts[t[j + 1]];
        if (count < fewest) {
            fewest = count;
            narrowest = j;
        }
    }
    // Must come before the copy below, whose iterators would be reversed for an interval with lo
    // above hi.
    if (fewest == 0)
        return rows;
    const auto& starts = m_index->TargetRankStarts(t[narrowest]);
    const auto byValue = m_index->TargetsByValue(t[narrowest]);
    rows.assign(byValue.begin() + starts[t[narrowest + 1]], byValue.begin() + starts[t[narrowest + 2] + 1]);
    for (std::size_t j = 0; j < t.size(); j += 3) {
        if (j == narrowest)
            continue;
        const auto ranks = m_index->TargetRanks(t[j]);
        std::erase_if(rows, [&](Position p) {
            return static_cast<int>(ranks[p]) < t[j + 1] || static_cast<int>(ranks[p]) > t[j + 2];
        });
    }
    // Ascending: a large share of the target rows is put in order through
    // bits rather than sorted.
    if (rows.size() * 16 < m_targetRows.size()) {
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Costs one step per word plus one per row; taking the lowest set bit first gives ascending
    // positions.
    std::vector<std::uint64_t> bits(m_words, 0);
    for (const Position p : rows)
        bits[p / 64] |= std::uint64_t{1} << (p % 64);
    rows.clear();
    for (std::size_t w = 0; w < m_words; ++w)
        for (std::uint64_t b = bits[w]; b != 0; b &= b - 1)
            rows.push_back(static_cast<Position>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(b))));
    return rows;
}

// Positions must be ascending and distinct: the hash and the list comparison depend on their
// order, and Holds searches lists by bisection.
void CoverStore::Add(std::span<const Position> positions)
{
    const std::uint64_t hash = HashOf<Position>(positions);
    const auto [begin, end] = m_byHash.equal_range(hash);
    for (auto it = begin; it != end; ++it)
        if (Equal(it->second, positions)) {
            m_entries.push_back(it->second);
            return;
        }

    Set s;
    s.size = positions.size();
    // A list takes four bytes a position, a bitset a bit per target row.
    s.kind = positions.size() * 32 > m_targetRows.size() ? Kind::Bits : Kind::List;
    // With 1000 target rows, 31 positions (992) stay a list and 32 (1024) become a bitset.
    if (s.kind == Kind::Bits) {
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
    if (s.size != positions.size() || s.kind == Kind::Ranges)
        return false;
    if (s.kind == Kind::List)
        return std::equal(positions.begin(), positions.end(), m_lists.begin() + static_cast<std::ptrdiff_t>(s.offset));
    // The sizes already match, so holding every one of the distinct positions means the sets are
    // equal.
    return std::all_of(positions.begin(), positions.end(), [&](Position p) { return Holds(s, p); });
}

bool CoverStore::Holds(const Set& s, Position p) const
{
    if (s.kind == Kind::Bits)
        return (m_bits[s.offset + p / 64] >> (p % 64)) & 1;
    if (s.kind == Kind::Ranges) {
        const auto t = Triples(s);
        for (std::size_t j = 0; j < t.size(); j += 3) {
            const int rank = static_cast<int>(m_index->TargetRanks(t[j])[p]);
            if (rank < t[j + 1] || rank > t[j + 2])
                return false;
        }
        return true;
    }
    const auto list = m_lists.begin() + static_cast<std::ptrdiff_t>(s.offset);
    return std::binary_search(list, list + static_cast<std::ptrdiff_t>(s.size), p);
}

// Builds a new vector because old entries are still read while new ones are written. Entries {7,
// 8, 9} with order {2, 0, 1} become {9, 7, 8}.
void CoverStore::Reorder(std::span<const int> order)
{
    std::vector<int> entries(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        entries[k] = m_entries[order[k]];
    m_entries = std::move(entries);
}

void CoverStore::Reverse() { std::reverse(m_entries.begin(), m_entries.end()); }

const std::vector<CoverStore::Position>& CoverStore::SetRows::RangeRows()
{
    // A flag rather than a test for empty rows, so that an empty result is not computed again.
    if (!m_found) {
        m_rows = m_store.RangeRows(m_store.m_sets[m_set]);
        m_found = true;
    }
    return m_rows;
}

// Any rows found for the inner set are dropped on return; to test one inner set against many, keep
// a SetRows and call the other overload.
bool CoverStore::Includes(int outer, int inner) const
{
    SetRows rows(*this, inner);
    return Includes(outer, rows);
}

bool CoverStore::Includes(int outer, SetRows& innerRows) const
{
    const int inner = innerRows.Set();
    if (outer == inner)
        return true;
    const Set& o = m_sets[outer];
    const Set& i = m_sets[inner];
    if (o.size < i.size)
        return false;
    // Also guards the list branch below, which reads the first and last position.
    if (i.size == 0)
        return true;
    if (o.kind == Kind::Bits && i.kind == Kind::Bits) {
        // A bit left over is a position the outer set lacks: 0110 & ~0100 leaves 0010.
        for (std::size_t w = 0; w < m_words; ++w)
            if (m_bits[i.offset + w] & ~m_bits[o.offset + w])
                return false;
        return true;
    }
    if (i.kind == Kind::Ranges) {
        // Only a true result settles it; otherwise the rows themselves are tested.
        if (o.kind == Kind::Ranges && RangesInclude(o, i))
            return true;
        const std::vector<Position>& rows = innerRows.RangeRows();
        return std::all_of(rows.begin(), rows.end(), [&](Position p) { return Holds(o, p); });
    }
    if (i.kind == Kind::Bits) {
        // Into a set of intervals, not a list (a list that holds it is larger than a bitset).
        return ForEachWhile(inner, [&](Position p) { return Holds(o, p); });
    }
    // An inner list: its ends first, as they fail most often.
    const auto list = m_lists.begin() + static_cast<std::ptrdiff_t>(i.offset);
    if (!Holds(o, list[0]) || !Holds(o, list[i.size - 1]))
        return false;
    if (o.kind != Kind::List)
        return std::all_of(list, list + static_cast<std::ptrdiff_t>(i.size), [&](Position p) { return Holds(o, p); });
    // Both lists ascend, so one merging pass replaces a binary search per position.
    const auto outerList = m_lists.begin() + static_cast<std::ptrdiff_t>(o.offset);
    return std::includes(outerList, outerList + static_cast<std::ptrdiff_t>(o.size), list,
                         list + static_cast<std::ptrdiff_t>(i.size));
}

std::string CoverStore::Text(int set) const
{
    std::string text;
    ForEach(set, [&](Position p) { AppendRowNumberText(text, m_targetRows[p] + 1); });
    return text;
}

// Ascending because both the positions and m_targetRows are.
std::vector<int> CoverStore::Rows(int set) const
{
    std::vector<int> rows;
    rows.reserve(Size(set));
    ForEach(set, [&](Position p) { rows.push_back(m_targetRows[p] + 1); });
    return rows;
}

// The entry count is the only check that the store matches the lists, so stages that change the
// lists must keep it in step.
CoverStore* ActiveCoverStore(CoverStore* store, std::size_t entries)
{
    return store && store->Count() == entries ? store : nullptr;
}

}  // namespace torv
