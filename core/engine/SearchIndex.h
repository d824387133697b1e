#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ColumnOrders.h"
#include "core/model/Pages.h"
#include "core/model/WorkState.h"

namespace torv {

// What the search of every term of a run reads besides the table, built
// once per run from g_rowClass and g_colState (the table must not change
// while it is in use). Values are replaced by their rank among the distinct
// values of their column (-0 and 0 are one value, as they compare equal), so
// that comparisons with a bound become comparisons of small integers. Per
// active column (position p: ActiveCols()[p] is the column) the non-target
// rows and the target rows are kept in ascending order of value, equal
// values by ascending row, with where each rank begins in either order.
// The orders of the work's table, when they are those of its rows and
// active columns; else none.
const ColumnOrders* OrdersOfWork(const WorkState& work, const ColumnOrders* orders);

class SearchIndex {
public:
    using Index = std::uint32_t;  // rows, ranks and counts all stay below kRowLimit + 1

    // Leaves its elements uninitialised when a vector grows: the large
    // arrays of the index are written in full by the threads that sort the
    // columns, which then also take the first touch of their pages.
    template <typename T>
    struct Uninitialised : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = Uninitialised<U>;
        };
        template <typename U>
        void construct(U* p) noexcept
        {
            ::new (static_cast<void*>(p)) U;
        }
    };
    // The ranks by row, written in full by every thread at once: on large
    // pages of their own where they fill one.
    template <typename T>
    struct OnLargePages : Uninitialised<T> {
        template <typename U>
        struct rebind {
            using other = OnLargePages<U>;
        };
        T* allocate(std::size_t n)
        {
            return n * sizeof(T) >= kLargePage ? static_cast<T*>(MapLargeBlock(n * sizeof(T))) : Uninitialised<T>::allocate(n);
        }
        void deallocate(T* p, std::size_t n) noexcept
        {
            if (n * sizeof(T) >= kLargePage)
                UnmapLargeBlock(p, n * sizeof(T));
            else
                Uninitialised<T>::deallocate(p, n);
        }
    };
    using Indexes = std::vector<Index, Uninitialised<Index>>;
    using Ranks = std::vector<Index, OnLargePages<Index>>;

    // rowHashes: by row, equal for rows equal on the active columns (see
    // RowProjections). orders, when given, are those of the work's table
    // on its active columns (OrdersOfWork).
    SearchIndex(const WorkState& work, const std::vector<std::uint64_t>& rowHashes,
                const ColumnOrders* orders = nullptr);

    const WorkState& Work() const { return m_work; }
    const std::vector<int>& ActiveCols() const { return m_activeCols; }
    const std::vector<int>& TargetRows() const { return m_targetRows; }
    const std::vector<int>& NonTargetRows() const { return m_nonTargetRows; }
    int NonTargetCount() const { return static_cast<int>(m_nonTargetRows.size()); }
    int TargetCount() const { return static_cast<int>(m_targetRows.size()); }

    int Rank(int row, int p) const { return RanksOfRow(row)[p]; }
    // The ranks of one row, by active position.
    const Index* RanksOfRow(int row) const { return m_rank.data() + static_cast<std::size_t>(row) * m_activeCols.size(); }

    // Non-target rows by value, and the start in it of every rank (one more
    // entry than ranks).
    std::span<const Index> NonTargetRowsByValue(int p) const { return Slice(m_nonTargetByValue, p, NonTargetCount()); }
    const std::vector<Index>& NonTargetRankStarts(int p) const { return m_nonTargetStarts[p]; }

    // Target rows by value, as positions in TargetRows(), and rank starts.
    std::span<const Index> TargetsByValue(int p) const { return Slice(m_targetByValue, p, TargetCount()); }
    const std::vector<Index>& TargetRankStarts(int p) const { return m_targetStarts[p]; }
    // The rank of every target row, by position in TargetRows().
    std::span<const Index> TargetRanks(int p) const { return Slice(m_targetRanks, p, TargetCount()); }

    // Target rows equal on every active column share a class: by position
    // in TargetRows(), the class, numbered from 0; and how many there are.
    std::span<const Index> TargetClasses() const { return m_targetClass; }
    int TargetPosition(int targetRow) const { return m_targetPosition[targetRow]; }
    int TargetClassCount() const { return m_targetClassCount; }
    // The positions in TargetRows() of a class's rows, ascending.
    std::span<const Index> ClassMembers(int targetClass) const
    {
        return std::span<const Index>(m_classMembers)
            .subspan(m_classStarts[targetClass], m_classStarts[targetClass + 1] - m_classStarts[targetClass]);
    }

    // For the larger classes of target rows whose rows differ from most
    // non-target rows in few active columns: the active positions in which
    // non-target row r differs from the class's rows, ascending; empty when
    // the class has none of these lists.
    std::span<const Index> Differences(int targetClass, int row) const
    {
        const int slot = m_differenceSlot[targetClass];
        if (slot < 0)
            return {};
        const std::vector<std::uint32_t>& offsets = m_differenceOffsets[slot];
        return std::span<const Index>(m_differences[slot]).subspan(offsets[row], offsets[row + 1] - offsets[row]);
    }
    bool HasDifferences(int targetClass) const { return m_differenceSlot[targetClass] >= 0; }
    // The same differences as bits, DifferenceWords() words a row, where
    // they take no more room than the lists, for the classes that have them.
    bool HasDifferenceBits(int targetClass) const
    {
        const int slot = m_differenceSlot[targetClass];
        return slot >= 0 && !m_differenceBits[slot].empty();
    }
    const std::uint64_t* DifferenceBits(int targetClass, int row) const
    {
        return m_differenceBits[m_differenceSlot[targetClass]].data() + static_cast<std::size_t>(row) * DifferenceWords();
    }
    std::size_t DifferenceWords() const { return (m_activeCols.size() + 63) / 64; }

    // Non-target rows by position in NonTargetRows(), as bits of
    // NonTargetWords() words, for the classes with differences that the
    // room allows: per active position the rows whose value lies before
    // position k * RowsStep() of its order by value (RowsBefore, up to the
    // class's own value) and those from it on (RowsFrom, beyond it). A term
    // of many passes drops the rows outside a factor a word at a time with
    // them, instead of going through every row of the column's ends, most
    // of them dropped already. RowsStep() is 0 for a class without them.
    int RowsStep(int targetClass) const
    {
        const int slot = m_differenceSlot[targetClass];
        return slot >= 0 ? m_rowMasks[slot].step : 0;
    }
    const std::uint64_t* RowsBefore(int targetClass, int p, std::size_t k) const
    {
        const RowMasks& masks = m_rowMasks[m_differenceSlot[targetClass]];
        return masks.bits.data() + (masks.before[p] + k - 1) * NonTargetWords();
    }
    const std::uint64_t* RowsFrom(int targetClass, int p, std::size_t k) const
    {
        const RowMasks& masks = m_rowMasks[m_differenceSlot[targetClass]];
        return masks.bits.data() + (masks.from[p] + k - masks.firstFrom[p]) * NonTargetWords();
    }
    std::size_t NonTargetWords() const { return (m_nonTargetRows.size() + 63) / 64; }
    int NonTargetPosition(int row) const { return static_cast<int>(m_nonTargetPosition[row]); }

private:
    static std::span<const Index> Slice(const Indexes& all, int p, int count)
    {
        return std::span<const Index>(all).subspan(static_cast<std::size_t>(p) * count, count);
    }
    void MapRanks();
    // orders: those of the work's table (OrdersOfWork), read only here; none to sort.
    void SortColumns(int block, const ColumnOrders* orders);
    // Divides a column's rows in order of value into the target and the
    // non-target rows; newRank(i) tells whether byValue[i] starts a rank.
    // The rank of each row goes to rankByRow[row].
    template <typename NewRank>
    void DivideColumn(int p, const Index* byValue, NewRank newRank, Index* rankByRow);
    void ClassifyTargets(const std::vector<std::uint64_t>& rowHashes);
    void ListDifferences();
    void MaskRows();

    const WorkState& m_work;
    std::vector<int> m_activeCols;
    std::vector<int> m_targetRows;
    std::vector<Index> m_targetPosition;  // by row, for the target rows
    std::vector<int> m_nonTargetRows;
    Ranks m_rank;
    Indexes m_nonTargetByValue;
    std::vector<std::vector<Index>> m_nonTargetStarts;
    Indexes m_targetByValue;
    std::vector<std::vector<Index>> m_targetStarts;
    Indexes m_targetRanks;
    std::vector<Index> m_targetClass;
    int m_targetClassCount = 0;
    std::vector<Index> m_classStarts;  // by class, where its members begin; one more
    std::vector<Index> m_classMembers;
    std::vector<int> m_differenceSlot;  // by class, -1 for none
    std::vector<std::vector<std::uint32_t>> m_differenceOffsets;
    std::vector<std::vector<Index>> m_differences;
    std::vector<std::vector<std::uint64_t>> m_differenceBits;
    // By slot of differences: the step, and per active position where its
    // masks begin in bits (in masks) and the first k of its RowsFrom.
    struct RowMasks {
        int step = 0;
        std::vector<std::size_t> before;
        std::vector<std::size_t> from;
        std::vector<std::size_t> firstFrom;
        std::vector<std::uint64_t> bits;
    };
    std::vector<RowMasks> m_rowMasks;
    std::vector<Index> m_nonTargetPosition;  // by row, for the non-target rows
};

}  // namespace torv
