#pragma once

#include <pybind11/numpy.h>

#include <cstddef>
#include <vector>

#include "core/classify/ClassModels.h"

namespace torv {

// A float64 array read through its strides: a DataFrame's array is often
// column-major, and reading it so saves a second copy.
using Array = pybind11::array_t<double, pybind11::array::forcecast>;

// Throws std::invalid_argument (ValueError) unless x is 2-d.
void RequireMatrix(const Array& x);

// The rows of x, copied once, with extra (when given) as one more last column.
TableRows RowsOf(const Array& x, const Array* extra = nullptr);

// 0, 1, ..., count - 1.
std::vector<int> AllRows(std::size_t count);

}  // namespace torv
