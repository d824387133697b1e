/*
 * Turns numpy arrays into the row vectors the core works on. The shape checks come before any
 * element is read, since unchecked access tests no index.
 */
#include "ArrayRows.h"

#include <stdexcept>
#include <string>

namespace torv {

void RequireMatrix(const Array& x)
{
    if (x.ndim() != 2)
        throw std::invalid_argument("a table of rows and columns (a 2-d array) is needed, not " +
                                    std::to_string(x.ndim()) + "-d");
}

TableRows RowsOf(const Array& x, const Array* extra)
{
    RequireMatrix(x);
    const auto values = x.unchecked<2>();
    const pybind11::ssize_t rows = values.shape(0);
    const pybind11::ssize_t columns = values.shape(1);
    // The dimension is tested first, as shape(0) itself fails on a 0-d array.
    if (extra && (extra->ndim() != 1 || extra->shape(0) != rows))
        throw std::invalid_argument("the target holds " + std::to_string(extra->size()) + " values for " +
                                    std::to_string(rows) + " rows");
    TableRows table(static_cast<std::size_t>(rows));
    for (pybind11::ssize_t r = 0; r < rows; ++r) {
        std::vector<double>& row = table[r];
        // Room for the extra value too, so that adding it does not reallocate the row.
        row.reserve(columns + (extra ? 1 : 0));
        for (pybind11::ssize_t c = 0; c < columns; ++c)
            row.push_back(values(r, c));
        if (extra)
            row.push_back(extra->unchecked<1>()(r));
    }
    return table;
}

// The core takes row subsets as index lists; this one names the whole table, and a count of 0
// gives an empty list.
std::vector<int> AllRows(std::size_t count)
{
    std::vector<int> all(count);
    for (std::size_t r = 0; r < count; ++r)
        all[r] = static_cast<int>(r);
    return all;
}

}  // namespace torv
