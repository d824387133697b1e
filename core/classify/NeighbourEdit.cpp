/*
 * Drops the rows of a set that their nearest neighbours mostly disagree with on class. The
 * constructor scales the chosen columns and stores for each row a list of its nearest others,
 * shared out among workers. RowsKept then filters those lists down to a subset and takes a
 * majority among the neighbours left, scanning the subset itself where a list runs short. Rows are
 * held by their position in the set, and m_positionOf leads from a table row back to it.
 */
#include "NeighbourEdit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/engine/Workers.h"

namespace torv {

namespace {

// Keeps the k smallest (distance, position) pairs seen, in order.
class NearestKept {
public:
    // One place more than k, since Offer inserts before it drops the last.
    explicit NearestKept(std::size_t k) : m_k(k) { m_items.reserve(k + 1); }
    // Infinite until k pairs are held, so that the first k offers pass whatever their distance.
    double Bound() const { return m_items.size() < m_k ? INFINITY : m_items.back().first; }
    void Offer(double distance, std::size_t position)
    {
        // Pairs compare by distance, then by position, so the outcome does not depend on the order
        // of offers. With k = 2 and (1.0, 4), (2.0, 7) held, (2.0, 5) goes in and (2.0, 7) drops
        // out.
        const std::pair<double, std::size_t> item{distance, position};
        if (m_items.size() == m_k && !(item < m_items.back()))
            return;
        m_items.insert(std::upper_bound(m_items.begin(), m_items.end(), item), item);
        if (m_items.size() > m_k)
            m_items.pop_back();
    }
    std::vector<std::size_t> Positions() const
    {
        std::vector<std::size_t> positions;
        for (const auto& item : m_items)
            positions.push_back(item.second);
        return positions;
    }

private:
    std::size_t m_k;
    std::vector<std::pair<double, std::size_t>> m_items;
};

}  // namespace

NeighbourLists::NeighbourLists(const TableRows& table, const std::vector<int>& rows, const std::vector<int>& columns,
                               int depth)
    : m_rows(rows), m_columns(columns.size())
{
    const std::size_t n = rows.size();
    const std::size_t d = m_columns;
    m_positionOf.assign(table.size(), -1);
    for (std::size_t i = 0; i < n; ++i)
        m_positionOf[rows[i]] = static_cast<int>(i);
    m_values.resize(n * d);
    for (std::size_t c = 0; c < d; ++c) {
        double sum = 0.0;
        for (int r : rows)
            sum += table[r][columns[c]];
        const double mean = n ? sum / static_cast<double>(n) : 0.0;
        double squares = 0.0;
        for (int r : rows)
            squares += (table[r][columns[c]] - mean) * (table[r][columns[c]] - mean);
        const double deviation = n ? std::sqrt(squares / static_cast<double>(n)) : 0.0;
        // A column with no deviation keeps scale 1, which avoids a division by zero. Values 2, 4,
        // 6 have mean 4 and deviation 1.63, and become -1.22, 0, 1.22.
        const double scale = deviation > 0.0 ? 1.0 / deviation : 1.0;
        for (std::size_t i = 0; i < n; ++i)
            m_values[i * d + c] = (table[rows[i]][columns[c]] - mean) * scale;
    }

    // Every row against every other, column by column over a copy that
    // holds each column's values together; the rows are shared out among
    // the workers.
    std::vector<double> byColumn(n * d);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t c = 0; c < d; ++c)
            byColumn[c * n + i] = m_values[i * d + c];
    m_nearest.resize(n);
    // A row is not its own neighbour, so at most n - 1 can be kept; the test of n stops the
    // unsigned subtraction from wrapping on an empty set.
    const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(std::max(depth, 0)), n ? n - 1 : 0);
    // Each worker takes every step-th row from its own first one and writes only those entries of
    // m_nearest, with its own distance buffer, so no lock is needed.
    const auto fill = [&](std::size_t first, std::size_t step) {
        std::vector<double> distances(n);
        for (std::size_t i = first; i < n; i += step) {
            const double* a = &m_values[i * d];
            std::fill(distances.begin(), distances.end(), 0.0);
            for (std::size_t c = 0; c < d; ++c) {
                const double x = a[c];
                const double* column = &byColumn[c * n];
                for (std::size_t j = 0; j < n; ++j) {
                    const double diff = x - column[j];
                    distances[j] += diff * diff;
                }
            }
            NearestKept nearest(keep);
            for (std::size_t j = 0; j < n; ++j)
                if (j != i && distances[j] <= nearest.Bound())
                    nearest.Offer(distances[j], j);
            m_nearest[i] = nearest.Positions();
        }
    };
    // Small sets stay on one worker. The count is also the step of fill, so it must be at least 1.
    const std::size_t workers = n < 512 ? 1 : std::max<std::size_t>(1, WorkerCount());
    ParallelFor(static_cast<int>(workers), [&](int w) { fill(static_cast<std::size_t>(w), workers); });
}

double NeighbourLists::Distance(std::size_t a, std::size_t b) const
{
    // The square root is left out, as in the constructor: it would not change which row is nearer.
    double sum = 0.0;
    for (std::size_t c = 0; c < m_columns; ++c) {
        const double diff = m_values[a * m_columns + c] - m_values[b * m_columns + c];
        sum += diff * diff;
    }
    return sum;
}

std::vector<std::size_t> NeighbourLists::Nearest(std::size_t i, const std::vector<std::size_t>& among, std::size_t k) const
{
    NearestKept nearest(k);
    for (std::size_t j : among)
        if (j != i)
            nearest.Offer(Distance(i, j), j);
    return nearest.Positions();
}

std::vector<int> NeighbourLists::RowsKept(const std::vector<int>& rows, const std::vector<int>& classes, int k) const
{
    // A lone row has no neighbours to contradict it and is kept.
    if (rows.size() < 2 || k < 1)
        return rows;
    // -1 marks positions outside the subset, so class numbers must not be negative, and each given
    // row must belong to the set.
    std::vector<int> classAt(m_rows.size(), -1);
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t p = static_cast<std::size_t>(m_positionOf[rows[i]]);
        classAt[p] = classes[i];
        positions.push_back(p);
    }
    const std::size_t neighbours = std::min<std::size_t>(static_cast<std::size_t>(k), rows.size() - 1);
    std::vector<int> kept;
    std::vector<std::size_t> found;
    for (std::size_t p : positions) {
        // The nearest of the whole set that are among the rows, in order;
        // when the list holds too few of them, a scan of the rows.
        found.clear();
        for (std::size_t q : m_nearest[p]) {
            if (classAt[q] >= 0)
                found.push_back(q);
            if (found.size() == neighbours)
                break;
        }
        // With k = 3 and only two subset rows in the list, the third may lie beyond the list's
        // depth, so the search starts afresh.
        if (found.size() < neighbours)
            found = Nearest(p, positions, neighbours);
        std::size_t same = 0;
        for (std::size_t q : found)
            same += classAt[q] == classAt[p];
        // Strictly more than half: two of three keep the row, two of four do not.
        if (2 * same > neighbours)
            kept.push_back(m_rows[p]);
    }
    return kept;
}

std::vector<int> RowsKeptByNeighbours(const TableRows& table, const std::vector<int>& rows,
                                      const std::vector<int>& classes, const std::vector<int>& columns, int k)
{
    // Here the subset is the whole set and the depth is k, so for distinct rows the lists suffice
    // without a scan.
    return NeighbourLists(table, rows, columns, k).RowsKept(rows, classes, k);
}

}  // namespace torv
