#pragma once

#include <vector>

#include "ClassModels.h"

namespace torv {

// Of the given rows, those whose k nearest others among them hold mostly
// their own class (more than half). Distances are Euclidean over the given
// columns, each scaled by its standard deviation over the rows; of equally
// near rows the earlier one counts first.
std::vector<int> RowsKeptByNeighbours(const TableRows& table, const std::vector<int>& rows,
                                      const std::vector<int>& classes, const std::vector<int>& columns, int k);

}  // namespace torv
