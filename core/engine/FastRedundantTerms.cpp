#include <algorithm>
#include <vector>

#include "FastEngine.h"
#include "CoverStore.h"
#include "DeferredTerms.h"
#include "FastRepeatedFactors.h"
#include "RowSets.h"
#include "Workers.h"

namespace torv {

namespace {

constexpr std::string_view kRemoved = "000";

// Table cells from which the index is freed on another thread.
constexpr long kReleaseAside = 1L << 20;

// Instead of gathering the rows of all other entries for every entry, keeps
// per row number how many entries still in play hold it: an entry is
// redundant when each of its numbers is held by another one, that is at
// least twice. The mark "000" is the number 0 like everywhere else.
void FlagFromTexts(WorkState& w)
{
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

// The same from the store: its target positions are the rows, and the
// removed entries hold the number 0, which is no row. This is the last
// stage that reads the rows, so the texts of the entries that the report
// lists are made here, and the store goes.
void FlagFromStore(WorkState& w, CoverStore& store, const DeferredTerms* deferred)
{
    const std::size_t n = w.g_sortedRows.size();
    store.Reverse();
    std::vector<char> removed(n);
    for (std::size_t i = 0; i < n; ++i)
        removed[i] = w.g_sortedRows[i] == kRemoved;
    std::vector<int> holders(store.TargetCount(), 0);
    int zeroHolders = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (removed[i])
            ++zeroHolders;
        else
            store.ForEach(store.SetOf(i), [&](CoverStore::Position p) { ++holders[p]; });
    }

    w.g_keepFlags[0] = 1;
    for (std::size_t b = 1; b < n; ++b) {
        bool redundant = true;
        if (removed[b])
            redundant = zeroHolders >= 2;
        else
            store.ForEach(store.SetOf(b), [&](CoverStore::Position p) { redundant = redundant && holders[p] >= 2; });
        if (!redundant) {
            w.g_keepFlags[b] = 1;
            continue;
        }
        if (removed[b])
            --zeroHolders;
        else
            store.ForEach(store.SetOf(b), [&](CoverStore::Position p) { --holders[p]; });
    }

    // The terms and their numbers follow the sorted order, not yet reversed.
    const bool withModels = w.g_sortedModels.size() == n;
    std::vector<std::size_t> listed;
    std::vector<std::size_t> toBuild;
    for (std::size_t i = 0; i < n; ++i) {
        if (w.g_keepFlags[i] == 0 || removed[i])
            continue;
        listed.push_back(i);
        if (deferred && deferred->IsDeferred(n - 1 - i))
            toBuild.push_back(n - 1 - i);
    }
    // Each listed entry's rows on their own, in blocks on the pool's threads
    // when there are many.
    constexpr std::size_t kEntriesPerBlock = 128;
    const int blocks = static_cast<int>((listed.size() + kEntriesPerBlock - 1) / kEntriesPerBlock);
    const auto block = [&](int b) {
        const std::size_t begin = static_cast<std::size_t>(b) * kEntriesPerBlock;
        for (std::size_t k = begin; k < std::min(listed.size(), begin + kEntriesPerBlock); ++k) {
            const std::size_t i = listed[k];
            w.g_sortedRows[i] = store.Text(store.SetOf(i));
            if (withModels)
                w.g_sortedModels[n - 1 - i].rows = store.Rows(store.SetOf(i));
        }
    };
    if (blocks >= 8)
        ParallelFor(blocks, block);
    else
        for (int b = 0; b < blocks; ++b)
            block(b);
    // The long terms that are listed are built again, and their texts
    // given the form the removal of repeated factors gave the others.
    std::vector<FoundTerm> built = deferred ? deferred->BuildAgain(toBuild) : std::vector<FoundTerm>();
    for (std::size_t k = 0; k < toBuild.size(); ++k) {
        w.g_sortedTerms[toBuild[k]] = TextWithoutRepeatedFactors(built[k].text);
        if (withModels) {
            w.g_sortedModels[toBuild[k]].factors = std::move(built[k].model.factors);
            w.g_sortedModels[toBuild[k]].firstFactors = std::move(built[k].model.firstFactors);
        }
    }
}

}  // namespace

// The lists come reversed, the first entry kept.
void FastEngine::EliminateRedundantTerms()
{
    WorkState& w = m_work;
    const std::size_t n = w.g_sortedRows.size();
    if (CoverStore* store = ActiveCoverStore(m_covers.get(), n))
        FlagFromStore(w, *store, ActiveDeferredTerms(m_deferred.get(), n));
    else
        FlagFromTexts(w);
    // Nothing reads the store and the index again. A large index is given
    // back on another thread while the report is made: freeing its pages
    // took as long as the report's texts.
    const bool large = static_cast<long>(w.g_rowCount) * w.g_colCount >= kReleaseAside;
    m_release.emplace(large && WorkerCount() > 1 ? 1 : 0,
                      [covers = std::move(m_covers), deferred = std::move(m_deferred)]() mutable {
                          covers.reset();
                          deferred.reset();
                      });
}

}  // namespace torv
