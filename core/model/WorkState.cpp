#include "WorkState.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace torv {

namespace {

constexpr std::size_t kTableBytes = sizeof(double) * kMaxCols * kMaxRows;

}  // namespace

TableCells::TableCells()
{
    void* block = ::mmap(nullptr, kTableBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    // A wide table fills thousands of pages: large pages make that a few
    // faults, where the system offers them.
    ::madvise(block, kTableBytes, MADV_HUGEPAGE);
    m_cells = static_cast<double*>(block);
}

TableCells::~TableCells() { ::munmap(m_cells, kTableBytes); }

void TableCells::SetStride(std::size_t stride) { m_stride = std::clamp<std::size_t>(stride, 1, kMaxCols); }

void TableCells::Widen(std::size_t rows, std::size_t cells)
{
    const std::size_t old = m_stride;
    if (cells <= old)
        return;
    m_stride = std::min<std::size_t>(std::max(cells, 2 * old), kMaxCols);
    // From the last row down, each row moves up to a place past every row
    // still to move; row 0 stays.
    for (std::size_t row = rows; row-- > 1;)
        std::memmove(m_cells + row * m_stride, m_cells + row * old, old * sizeof(double));
}

WorkState::WorkState() = default;

}  // namespace torv
