#include <algorithm>
#include <vector>

#include "CTORV_SiView.h"
#include "RowSets.h"

namespace torv {

// Instead of gathering the rows of all other entries for every entry, keeps
// per row number how many entries still in play hold it: an entry is
// redundant when each of its numbers is held by another one, that is at
// least twice. The mark "000" is the number 0 like everywhere else.
void FastEngine::EliminateRedundantTerms()
{
    WorkState& w = m_work;
    const std::size_t n = w.g_sortedRows.size();
    const RowSets sets(w.g_sortedRows);
    std::vector<int> holders(static_cast<std::size_t>(std::max(sets.Largest(), 0)) + 1, 0);
    const auto counted = [](int number) { return number >= 0; };
    for (std::size_t i = 0; i < n; ++i)
        for (int number : sets.List(i))
            if (counted(number))
                ++holders[number];

    for (std::size_t b = 1; b < n; ++b) {
        const auto rows = sets.List(b);
        const bool redundant = std::all_of(rows.begin(), rows.end(), [&](int number) {
            return counted(number) && holders[number] >= 2;
        });
        if (!redundant) {
            w.g_keepFlags[b] = 1;
            continue;
        }
        for (int number : rows)
            --holders[number];
    }
}

}  // namespace torv
