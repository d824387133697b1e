#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "SearchIndex.h"

namespace torv {

// The covered rows of a run's terms, from the search to the last reduction,
// as sets of target rows rather than row-list texts: each distinct set is
// kept once, however many terms cover it, as a list of target positions or,
// when that is smaller, as a bitset over them; so the store never holds more
// than a bit per target row per distinct set. Entry k is the set of entry k
// of the term lists in their current order; the stages that reorder those
// lists reorder the entries alike. A large set may be kept as the rank
// intervals that admit its rows instead (see AddRanges): when each of many
// terms covers most of many target rows, their bits would grow with the
// square of the target rows.
class CoverStore {
public:
    // In the run's target rows, ascending: as many as a table under
    // --max-rows has rows.
    using Position = std::uint32_t;

    // The index reads the rows of the sets kept as rank intervals.
    explicit CoverStore(std::vector<int> targetRows, std::shared_ptr<const SearchIndex> index = nullptr);

    // Appends the entry of a term covering these positions (ascending).
    void Add(std::span<const Position> positions);
    // Appends the entry of a term covering `size` target rows: those whose
    // rank on column position p lies in [lo, hi] for every triple (p, lo,
    // hi) of `ranges`, ascending by p. Needs the index.
    void AddRanges(std::span<const int> ranges, std::size_t size);
    // Whether a set of this size, of rank intervals over this many
    // columns, takes less room as the intervals.
    static bool RangesPay(std::size_t targetCount, std::size_t size, std::size_t columns);
    // Appends an entry with the set of an earlier one.
    void AddSameAs(std::size_t entry) { m_entries.push_back(m_entries[entry]); }

    std::size_t Count() const { return m_entries.size(); }
    std::size_t TargetCount() const { return m_targetRows.size(); }
    int SetOf(std::size_t entry) const { return m_entries[entry]; }
    std::size_t SetCount() const { return m_sets.size(); }
    std::size_t Size(int set) const { return m_sets[set].size; }
    bool IsRanges(int set) const { return m_sets[set].kind == Kind::Ranges; }

    // Entry k becomes the entry order[k] was.
    void Reorder(std::span<const int> order);
    void Reverse();

    // A set read more than once, or tested against many others: the rows
    // of a set kept as rank intervals are found once, when first needed,
    // rather than at every reading or test.
    class SetRows {
    public:
        SetRows(const CoverStore& store, int set) : m_store(store), m_set(set) {}
        int Set() const { return m_set; }
        template <typename F>
        bool ForEachWhile(F f)
        {
            if (!m_store.IsRanges(m_set))
                return m_store.ForEachWhile(m_set, f);
            for (const Position p : RangeRows())
                if (!f(p))
                    return false;
            return true;
        }
        template <typename F>
        void ForEach(F f)
        {
            ForEachWhile([&](Position p) {
                f(p);
                return true;
            });
        }

    private:
        friend class CoverStore;
        const std::vector<Position>& RangeRows();

        const CoverStore& m_store;
        int m_set;
        bool m_found = false;
        std::vector<Position> m_rows;
    };

    // Whether set outer holds every position of set inner.
    bool Includes(int outer, int inner) const;
    bool Includes(int outer, SetRows& inner) const;

    // Calls f(position) for the positions of a set, ascending, while it
    // returns true; returns whether it always did.
    template <typename F>
    bool ForEachWhile(int set, F f) const
    {
        const Set& s = m_sets[set];
        if (s.kind == Kind::Ranges) {
            for (const Position p : RangeRows(s))
                if (!f(p))
                    return false;
            return true;
        }
        if (s.kind == Kind::List) {
            for (std::size_t i = 0; i < s.size; ++i)
                if (!f(m_lists[s.offset + i]))
                    return false;
            return true;
        }
        for (std::size_t w = 0; w < m_words; ++w)
            for (std::uint64_t bits = m_bits[s.offset + w]; bits != 0; bits &= bits - 1)
                if (!f(static_cast<Position>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)))))
                    return false;
        return true;
    }
    template <typename F>
    void ForEach(int set, F f) const
    {
        ForEachWhile(set, [&](Position p) {
            f(p);
            return true;
        });
    }

    // The row-list text of a set: "3.;5.;12.;", the 1-based rows.
    std::string Text(int set) const;
    // The 1-based rows of a set, ascending.
    std::vector<int> Rows(int set) const;

private:
    enum class Kind : std::uint8_t { List, Bits, Ranges };
    // Where the set's positions, words or triples begin; how many triples.
    struct Set {
        Kind kind = Kind::List;
        std::size_t offset = 0;
        std::size_t size = 0;
        std::size_t triples = 0;
    };
    bool Equal(int set, std::span<const Position> positions) const;
    bool Holds(const Set& s, Position p) const;
    std::span<const int> Triples(const Set& s) const;
    bool RangesInclude(const Set& outer, const Set& inner) const;
    std::vector<Position> RangeRows(const Set& s) const;

    std::shared_ptr<const SearchIndex> m_index;
    std::vector<int> m_ranges;
    std::unordered_multimap<std::uint64_t, int> m_byRanges;
    std::vector<int> m_targetRows;
    std::size_t m_words;
    std::vector<Set> m_sets;
    std::vector<Position> m_lists;
    std::vector<std::uint64_t> m_bits;
    std::unordered_multimap<std::uint64_t, int> m_byHash;
    std::vector<int> m_entries;
};

// The store, when there is one and it describes the current lists of
// `entries` terms; null when the lists came from elsewhere.
CoverStore* ActiveCoverStore(CoverStore* store, std::size_t entries);

}  // namespace torv
