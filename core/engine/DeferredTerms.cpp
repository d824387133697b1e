/*
 * Keeps one source row per term entry, moves those rows along with the term lists, and builds
 * chosen terms anew from the index.
 */
#include "DeferredTerms.h"

#include <algorithm>

#include "Workers.h"

namespace torv {

void DeferredTerms::Add(int row)
{
    m_rows.push_back(row);
    m_deferred += row >= 0;
}

void DeferredTerms::Reorder(std::span<const int> order)
{
    std::vector<int> rows(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        rows[k] = m_rows[order[k]];
    m_rows = std::move(rows);
}

std::vector<FoundTerm> DeferredTerms::BuildAgain(std::span<const std::size_t> entries) const
{
    std::vector<FoundTerm> terms(entries.size());
    // One search, with its scratch, per share of the terms.
    const int shares = static_cast<int>(std::min<std::size_t>(WorkerCount(), entries.size()));
    // Shares take every shares-th entry: with 3 shares and 8 entries, share 0 builds 0, 3 and 6.
    // Each writes only its own slots of the presized vector, so no lock is needed.
    ParallelFor(shares, [&](int share) {
        TermSearch search(*m_index);
        for (std::size_t i = static_cast<std::size_t>(share); i < entries.size(); i += static_cast<std::size_t>(shares))
            search.Build(m_rows[entries[i]], terms[i], TermParts::Always);
    });
    return terms;
}

DeferredTerms* ActiveDeferredTerms(DeferredTerms* deferred, std::size_t entries)
{
    return deferred && deferred->Count() == entries ? deferred : nullptr;
}

}  // namespace torv
