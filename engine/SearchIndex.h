#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/WorkState.h"

// What the search of every term of a run reads besides the table: the
// active columns, the rows of each class, and per active column the values
// of the non-target and of the target rows in ascending order (equal values
// by ascending row), each with its row. Built once per run from g_rowClass
// and g_colState; the table must not change while it is in use.
class SearchIndex {
public:
    using Row = std::uint16_t;  // kMaxRows fits

    explicit SearchIndex(const WorkState& work);

    const WorkState& Work() const { return m_work; }
    const std::vector<int>& ActiveCols() const { return m_activeCols; }
    const std::vector<int>& TargetRows() const { return m_targetRows; }
    int NonTargetCount() const { return static_cast<int>(m_nonTargetRows.size()); }

    // Position p counts the active columns: ActiveCols()[p] is the column.
    std::span<const double> NonTargetValues(int p) const { return Slice(m_nonTargetValues, p, NonTargetCount()); }
    std::span<const Row> NonTargetRowsByValue(int p) const { return Slice(m_nonTargetByValue, p, NonTargetCount()); }
    std::span<const double> TargetValues(int p) const { return Slice(m_targetValues, p, TargetCount()); }
    std::span<const Row> TargetRowsByValue(int p) const { return Slice(m_targetByValue, p, TargetCount()); }

    // Whether some non-target row equals the target row on every active column.
    bool Collides(int targetRow) const;

private:
    int TargetCount() const { return static_cast<int>(m_targetRows.size()); }
    template <typename T>
    static std::span<const T> Slice(const std::vector<T>& all, int p, int count)
    {
        return std::span<const T>(all).subspan(static_cast<std::size_t>(p) * count, count);
    }
    void SortColumn(int p);
    std::uint64_t ProjectionHash(int row) const;

    const WorkState& m_work;
    std::vector<int> m_activeCols;
    std::vector<int> m_targetRows;
    std::vector<int> m_nonTargetRows;
    std::vector<double> m_nonTargetValues;
    std::vector<Row> m_nonTargetByValue;
    std::vector<double> m_targetValues;
    std::vector<Row> m_targetByValue;
    // (hash of the active columns, row) of every non-target row, by hash.
    std::vector<std::pair<std::uint64_t, int>> m_nonTargetHashes;
};
