#include "WorkState.h"

#include <sys/mman.h>

#include <new>

namespace torv {

namespace {

constexpr std::size_t kTableBytes = sizeof(TableCells::Row) * kMaxRows;

}  // namespace

TableCells::TableCells()
{
    void* block = ::mmap(nullptr, kTableBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    // Even a narrow table touches every page of its rows: large pages make
    // that a few faults instead of thousands, where the system offers them.
    ::madvise(block, kTableBytes, MADV_HUGEPAGE);
    m_rows = static_cast<Row*>(block);
}

TableCells::~TableCells() { ::munmap(m_rows, kTableBytes); }

WorkState::WorkState() = default;

}  // namespace torv
