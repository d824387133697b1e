#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/model/WorkState.h"

namespace torv {

// The rows as the search sees them, on the active columns only (g_colState
// searched; g_rowClass tells target rows from the others): a hash of each
// row's values there, -0 and 0 alike, and which target rows equal some
// non-target row there, so that no term can exclude it. Made from the table
// alone, before the index, on the pool's threads for a large table.
class RowProjections {
public:
    // hashes, when given, are those of the rows already (ColumnOrders).
    explicit RowProjections(const WorkState& work, const std::vector<std::uint64_t>* hashes = nullptr);

    // By row: rows equal on the active columns have equal hashes.
    const std::vector<std::uint64_t>& Hashes() const { return m_hashes; }
    bool Collides(int targetRow) const { return m_collides[targetRow] != 0; }

private:
    std::vector<std::uint64_t> m_hashes;
    std::vector<char> m_collides;  // by row, 0 for non-target rows
};

// The hash of a row's values in the given columns, -0 and 0 alike.
std::uint64_t RowHash(const double* row, const std::vector<int>& columns);

// RowHash of each of rows 0 .. rows - 1, whose cells cells(row) gives; on
// the pool's threads for a large table.
std::vector<std::uint64_t> RowHashes(int rows, const std::vector<int>& columns,
                                     const std::function<const double*(std::size_t)>& cells);

}  // namespace torv
