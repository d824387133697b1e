#pragma once

#include <cstddef>

#include "core/model/WorkState.h"

namespace torv {

// Read-only rows of numbers: row r (0-based) holds columnCount values
// starting at data + r * stride. The loaded table and tables built in memory
// are both seen through it.
struct TableView {
    const double* data = nullptr;
    std::size_t stride = 0;
    int rowCount = 0;
    int columnCount = 0;

    const double* Row(int index) const { return data + static_cast<std::size_t>(index) * stride; }
};

// The table loaded into a working state.
inline TableView ViewOf(const WorkState& work)
{
    return TableView{work.g_table.Data(), work.g_table.Stride(), work.g_rowCount, work.g_colCount};
}

}  // namespace torv
