#include <utility>

#include "OrderByCover.h"
#include "core/search/PlainEngine.h"

namespace torv {

// The fast engine gives the same results; the plain stage below is its reference.
void OrderByCover(RunContext& run, RunEngine& engine)
{
    WorkState& w = run.work;
    // The report empties the sorted lists, but a run that an error broke off
    // before its report leaves them filled; its terms must not come back.
    w.g_sortedTerms.clear();
    w.g_sortedRows.clear();
    w.g_sortedCover.clear();
    w.g_sortedModels.clear();
    const std::size_t n = w.g_termCover.size();
    engine.OrderByCover();
    // Both engines leave the order they gave in g_orderIndex.
    if (w.g_termModels.size() == n) {
        w.g_sortedModels.reserve(n);
        for (std::size_t k = 0; k < n; ++k)
            w.g_sortedModels.push_back(std::move(w.g_termModels[w.g_orderIndex[k]]));
    }
    w.g_termModels.clear();
}

// Exchange sort by descending cover. Its order of equal covers is part of
// the result (the report lists the terms in it), so no other sort may
// replace it unless it gives the very same order.
void PlainEngine::OrderByCover()
{
    WorkState& w = m_work;
    const int n = static_cast<int>(w.g_termCover.size());
    for (int i = 0; i < n; ++i)
        w.g_orderIndex[i] = i;
    for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n; ++k)
            if (w.g_termCover[j] < w.g_termCover[k]) {
                std::swap(w.g_termCover[j], w.g_termCover[k]);
                std::swap(w.g_orderIndex[j], w.g_orderIndex[k]);
            }
    for (int k = 0; k < n; ++k) {
        const int from = w.g_orderIndex[k];
        w.g_sortedRows.push_back(std::move(w.g_termRows[from]));
        w.g_sortedTerms.push_back(std::move(w.g_terms[from]));
        w.g_sortedCover.push_back(w.g_termCover[k]);
    }
    w.g_termRows.clear();
    w.g_terms.clear();
    w.g_termCover.clear();
}

}  // namespace torv
