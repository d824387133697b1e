#include <algorithm>
#include <vector>

#include "core/search/PlainEngine.h"
#include "RedundantTerms.h"
#include "RowLists.h"

namespace torv {

// The fast engine gives the same results; the plain stage below is its reference.
// The first term visited is kept without a test.
void EliminateRedundantTerms(RunContext& run, RunEngine& engine)
{
    WorkState& w = run.work;
    std::reverse(w.g_sortedRows.begin(), w.g_sortedRows.end());
    w.g_keepFlags.assign(w.g_sortedRows.size(), 0);
    if (w.g_sortedRows.empty())
        return;
    w.g_keepFlags[0] = 1;
    engine.EliminateRedundantTerms();
}

// Visiting from the smallest cover to the largest, a term is dropped when
// every row it covers is covered by another term not dropped before it.
// Terms marked as removed take part as the one number 0, which matches no
// row.
void PlainEngine::EliminateRedundantTerms()
{
    WorkState& w = m_work;
    const std::size_t n = w.g_sortedRows.size();
    std::vector<unsigned> dropped(n, 0);

    // Each list is read once; the numbers are the same at every visit.
    std::vector<std::vector<int>> numbers(n);
    for (std::size_t i = 0; i < n; ++i)
        ReadRowNumbers(w.g_sortedRows[i], numbers[i]);

    std::vector<int> others;
    for (std::size_t b = 1; b < n; ++b) {
        const std::vector<int>& candidate = numbers[b];
        others.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (i != b && dropped[i] != 1)
                others.insert(others.end(), numbers[i].begin(), numbers[i].end());
        const auto coveredElsewhere = std::count_if(candidate.begin(), candidate.end(), [&others](int row) {
            return std::find(others.begin(), others.end(), row) != others.end();
        });
        if (static_cast<std::size_t>(coveredElsewhere) < candidate.size())
            w.g_keepFlags[b] = 1;
        else
            dropped[b] = 1;
    }
}

}  // namespace torv
