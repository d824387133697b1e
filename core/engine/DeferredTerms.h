#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "SearchIndex.h"
#include "TermSearch.h"

namespace torv {

// The long terms of a run, from the search to the last reduction: their
// text and numbers take much room and the report lists few of them, so the
// search keeps only the target row each was built from, with its index,
// and builds again the ones the report lists. Entry k belongs to entry k of
// the term lists in their current order, -1 for a term kept whole; the
// stages that reorder those lists reorder the entries alike.
class DeferredTerms {
public:
    explicit DeferredTerms(std::shared_ptr<const SearchIndex> index) : m_index(std::move(index)) {}

    // Appends the entry of a term built from this row, or -1 for a term kept whole.
    void Add(int row);
    // Appends an entry with the term of an earlier one.
    void AddSameAs(std::size_t entry) { m_rows.push_back(m_rows[entry]); }

    std::size_t Count() const { return m_rows.size(); }
    bool AnyDeferred() const { return m_deferred > 0; }
    bool IsDeferred(std::size_t entry) const { return m_rows[entry] >= 0; }

    // Entry k becomes the entry order[k] was.
    void Reorder(std::span<const int> order);

    // The terms of these deferred entries, whole, in their order; built on
    // all cores when there are several.
    std::vector<FoundTerm> BuildAgain(std::span<const std::size_t> entries) const;

private:
    std::shared_ptr<const SearchIndex> m_index;
    std::vector<int> m_rows;
    std::size_t m_deferred = 0;
};

// The deferred terms, when there are some and they describe the current
// lists of `entries` terms; null otherwise.
DeferredTerms* ActiveDeferredTerms(DeferredTerms* deferred, std::size_t entries);

}  // namespace torv
