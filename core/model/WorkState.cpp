#include "WorkState.h"

#include <new>

namespace torv {

TableCells::TableCells() : m_rows(static_cast<Row*>(std::calloc(kMaxRows, sizeof(Row))))
{
    if (!m_rows)
        throw std::bad_alloc();
}

WorkState::WorkState() = default;

}  // namespace torv
