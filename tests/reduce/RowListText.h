#pragma once

#include <string>
#include <vector>

namespace torv {

// A row-list text as the search writes it: {3, 5, 12} gives "3.;5.;12.;".
inline std::string RowList(const std::vector<int>& rows)
{
    std::string text;
    for (int row : rows)
        text += std::to_string(row) + ".;";
    return text;
}

// The rows first to last, all of them.
inline std::vector<int> RowRange(int first, int last)
{
    std::vector<int> rows;
    for (int row = first; row <= last; ++row)
        rows.push_back(row);
    return rows;
}

}  // namespace torv
