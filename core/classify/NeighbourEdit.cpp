#include "NeighbourEdit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace torv {

std::vector<int> RowsKeptByNeighbours(const TableRows& table, const std::vector<int>& rows,
                                      const std::vector<int>& classes, const std::vector<int>& columns, int k)
{
    const std::size_t n = rows.size();
    const std::size_t d = columns.size();
    if (n < 2 || k < 1)
        return rows;

    // The rows as scaled values, one after another.
    std::vector<double> values(n * d);
    for (std::size_t c = 0; c < d; ++c) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            sum += table[rows[i]][columns[c]];
        const double mean = sum / static_cast<double>(n);
        double squares = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            squares += (table[rows[i]][columns[c]] - mean) * (table[rows[i]][columns[c]] - mean);
        const double deviation = std::sqrt(squares / static_cast<double>(n));
        const double scale = deviation > 0.0 ? 1.0 / deviation : 1.0;
        for (std::size_t i = 0; i < n; ++i)
            values[i * d + c] = (table[rows[i]][columns[c]] - mean) * scale;
    }

    const std::size_t neighbours = std::min<std::size_t>(static_cast<std::size_t>(k), n - 1);
    std::vector<int> kept;
    std::vector<std::pair<double, std::size_t>> distances(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const double* a = &values[i * d];
        std::size_t filled = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const double* b = &values[j * d];
            double sum = 0.0;
            for (std::size_t c = 0; c < d; ++c)
                sum += (a[c] - b[c]) * (a[c] - b[c]);
            distances[filled++] = {sum, j};
        }
        std::nth_element(distances.begin(), distances.begin() + static_cast<std::ptrdiff_t>(neighbours - 1),
                         distances.end());
        std::size_t same = 0;
        for (std::size_t m = 0; m < neighbours; ++m)
            same += classes[distances[m].second] == classes[i];
        if (2 * same > neighbours)
            kept.push_back(rows[i]);
    }
    return kept;
}

}  // namespace torv
