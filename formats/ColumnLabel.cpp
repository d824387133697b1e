#include "ColumnLabel.h"

namespace torv {

std::string ColumnLabel(const Model& model, int column)
{
    if (column >= 1 && column <= static_cast<int>(model.columnNames.size()))
        return model.columnNames[column - 1];
    return "X" + std::to_string(column);
}

}  // namespace torv
