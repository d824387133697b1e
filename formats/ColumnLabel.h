#pragma once

#include <string>

#include "Model.h"

namespace torv {

// The name of a 1-based column as the new outputs show it: the header's
// name, or "X3" when the table has no header.
std::string ColumnLabel(const Model& model, int column);

}  // namespace torv
