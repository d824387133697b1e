#pragma once

#include <string>

#include "core/model/Model.h"

namespace torv {

// The name of a 1-based column as the new outputs show it: the header's
// name, or "X3" when the table has no header.
std::string ColumnLabel(const Model& model, int column);

// A term's factors for people to read, with the shortest texts that read
// back to the bounds: "4.5 < petal_length <= 5.1 & 0 <= X2 < 3".
std::string TermCondition(const Model& model, const Term& term);

}  // namespace torv
