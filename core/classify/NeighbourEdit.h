#pragma once

#include <vector>

#include "ClassModels.h"

namespace torv {

// The nearest rows of every row of a set, found once so that the edit of
// any subset (the training rows of a fold) costs little. Distances are
// Euclidean over the given columns, each scaled by its standard deviation
// over the set; of equally near rows the earlier one comes first.
class NeighbourLists {
public:
    // Keeps for every row its depth nearest others.
    NeighbourLists(const TableRows& table, const std::vector<int>& rows, const std::vector<int>& columns, int depth);

    // Of the given rows (all of the set), those whose k nearest others
    // among them hold mostly their own class (more than half).
    std::vector<int> RowsKept(const std::vector<int>& rows, const std::vector<int>& classes, int k) const;

private:
    double Distance(std::size_t a, std::size_t b) const;
    // The k nearest of the given positions to position i, found by a scan.
    std::vector<std::size_t> Nearest(std::size_t i, const std::vector<std::size_t>& among, std::size_t k) const;

    std::vector<int> m_rows;                         // table rows, by position
    std::vector<int> m_positionOf;                   // by table row; -1 outside the set
    std::size_t m_columns = 0;
    std::vector<double> m_values;                    // scaled, position-major
    std::vector<std::vector<std::size_t>> m_nearest; // positions, nearest first
};

// The edit of the given rows on their own: a NeighbourLists over them.
std::vector<int> RowsKeptByNeighbours(const TableRows& table, const std::vector<int>& rows,
                                      const std::vector<int>& classes, const std::vector<int>& columns, int k);

}  // namespace torv
