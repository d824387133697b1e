#include "WorkState.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace torv {

namespace {

std::size_t BlockBytes(std::size_t rows) { return sizeof(double) * kMaxCols * rows; }

double* MapBlock(std::size_t rows)
{
    void* block = ::mmap(nullptr, BlockBytes(rows), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    // A wide table fills thousands of pages: large pages make that a few
    // faults, where the system offers them. Not aligned to a large page as
    // MapLargeBlock is: a small table's first page would be resident whole.
    ::madvise(block, BlockBytes(rows), MADV_HUGEPAGE);
    return static_cast<double*>(block);
}

}  // namespace

TableCells::TableCells() : m_cells(MapBlock(kMaxRows)) {}

TableCells::~TableCells() { ::munmap(m_cells, BlockBytes(m_capacity)); }

void TableCells::Reserve(std::size_t rows)
{
    if (rows <= m_capacity)
        return;
    double* cells = MapBlock(rows);
    ::munmap(m_cells, BlockBytes(m_capacity));
    m_cells = cells;
    m_capacity = rows;
}

void TableCells::SetStride(std::size_t stride) { m_stride = std::clamp<std::size_t>(stride, 1, kMaxCols); }

WorkState::WorkState() = default;

void WorkState::ReserveRows(int rows)
{
    const std::size_t size = static_cast<std::size_t>(rows);
    g_table.Reserve(size);
    if (size <= g_targetHit.size())
        return;
    for (RowCodes* codes : {&g_targetHit, &g_rowClass, &g_rowExcluded, &g_rowInFactor, &g_rowCovered})
        codes->resize(size);
    g_orderIndex.resize(size);
}

}  // namespace torv
