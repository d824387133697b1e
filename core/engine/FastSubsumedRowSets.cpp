#include <algorithm>
#include <climits>
#include <vector>

#include "FastEngine.h"
#include "CoverStore.h"
#include "core/reduce/RowLists.h"
#include "RowSets.h"

namespace torv {

namespace {

// For every entry, the first earlier entry (not removed beforehand) whose
// rows include all of its rows; INT_MAX when there is none. A row list is
// ascending from 1, so inclusion is a plain subset test; the candidates are
// the entries holding the entry's rarest row.
std::vector<int> FirstContainers(const RowSets& sets, const std::vector<char>& removed)
{
    const std::size_t n = sets.Count();
    const int largest = std::max(sets.Largest(), 0);
    std::vector<std::size_t> start(static_cast<std::size_t>(largest) + 2, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (!removed[i])
            for (int row : sets.List(i))
                if (row >= 0)
                    ++start[row + 1];
    for (std::size_t x = 1; x < start.size(); ++x)
        start[x] += start[x - 1];
    std::vector<int> holders(start.back());
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
        if (!removed[i])
            for (int row : sets.List(i))
                if (row >= 0)
                    holders[fill[row]++] = static_cast<int>(i);

    std::vector<int> first(n, INT_MAX);
    for (std::size_t k = 0; k < n; ++k) {
        if (removed[k])
            continue;
        const auto inner = sets.List(k);
        if (inner.empty() || inner.front() < 0) {
            // Not a row list of the search; compare with every earlier entry.
            for (std::size_t j = 0; j < k; ++j) {
                const auto outer = sets.List(j);
                if (!removed[j] && std::includes(outer.begin(), outer.end(), inner.begin(), inner.end())) {
                    first[k] = static_cast<int>(j);
                    break;
                }
            }
        } else {
            int rarest = inner.front();
            for (int row : inner)
                if (start[row + 1] - start[row] < start[rarest + 1] - start[rarest])
                    rarest = row;
            for (std::size_t h = start[rarest]; h < start[rarest + 1] && holders[h] < static_cast<int>(k); ++h) {
                const auto outer = sets.List(holders[h]);
                if (outer.size() >= inner.size() && std::includes(outer.begin(), outer.end(), inner.begin(), inner.end())) {
                    first[k] = holders[h];
                    break;
                }
            }
        }
    }
    return first;
}

// The same from the store. Equal sets are tested once: a later entry of a
// set is included by the first entry of it, or by what includes that one.
// The first entry including another is never one that an earlier entry
// includes (that one would include it too and come first), so the
// candidates are the entries no earlier one includes, in their order; of
// them only those holding the set's rarest position among them, found from
// a list per position of the candidates holding it. The lists are kept
// within a budget; the candidates beyond it are tested one by one. A set
// kept as rank intervals is tested against all candidates one by one while
// they are few, which mostly proves inclusion from the intervals without
// reading its rows.
std::vector<int> FirstContainers(const CoverStore& store, const std::vector<char>& removed)
{
    constexpr std::size_t kListBudget = std::size_t{1} << 22;
    constexpr std::size_t kFewRoots = 64;
    std::vector<int> roots;  // the candidates, in their order
    const std::size_t n = store.Count();
    std::vector<int> first(n, INT_MAX);
    std::vector<int> firstEntry(store.SetCount(), -1);
    std::vector<int> containerOf(store.SetCount(), INT_MAX);
    std::vector<std::vector<int>> holders(store.TargetCount());
    std::size_t listed = 0;
    std::vector<int> unlisted;
    const auto firstIncluding = [&](const std::vector<int>& candidates, CoverStore::SetRows& rows, int below) {
        for (const int j : candidates) {
            if (j >= below)
                break;
            if (store.Includes(store.SetOf(j), rows))
                return j;
        }
        return INT_MAX;
    };
    for (std::size_t k = 0; k < n; ++k) {
        if (removed[k])
            continue;
        const int set = store.SetOf(k);
        if (firstEntry[set] >= 0) {
            first[k] = std::min(containerOf[set], firstEntry[set]);
            continue;
        }
        firstEntry[set] = static_cast<int>(k);
        CoverStore::SetRows rows(store, set);
        int container = INT_MAX;
        if (store.IsRanges(set) && roots.size() <= kFewRoots) {
            container = firstIncluding(roots, rows, INT_MAX);
        } else {
            container = firstIncluding(unlisted, rows, INT_MAX);
            if (store.Size(set) == 0) {
                // Every candidate includes the empty set: the first listed one
                // is the first candidate of all.
                for (const auto& list : holders)
                    if (!list.empty())
                        container = std::min(container, list.front());
            } else {
                // Any position will do; the rarest of the first few saves tests.
                const std::vector<int>* rarest = nullptr;
                int looked = 0;
                rows.ForEachWhile([&](CoverStore::Position p) {
                    if (!rarest || holders[p].size() < rarest->size())
                        rarest = &holders[p];
                    return !rarest->empty() && ++looked < 32;
                });
                container = std::min(container, firstIncluding(*rarest, rows, container));
            }
        }
        containerOf[set] = container;
        first[k] = container;
        if (container != INT_MAX)
            continue;
        roots.push_back(static_cast<int>(k));
        if (listed + store.Size(set) <= kListBudget) {
            listed += store.Size(set);
            rows.ForEach([&](CoverStore::Position p) { holders[p].push_back(static_cast<int>(k)); });
        } else {
            unlisted.push_back(static_cast<int>(k));
        }
    }
    return first;
}

}  // namespace

// Marks what the pairwise comparison marks: every entry whose rows an
// earlier entry includes. The progress shows, once per outer entry that the
// comparison would test anything against, the position it would show after
// each of those tests.
void FastEngine::RemoveSubsumedRowSets()
{
    WorkState& w = m_work;
    const std::size_t n = w.g_sortedRows.size();
    std::vector<char> removed(n);
    for (std::size_t i = 0; i < n; ++i)
        removed[i] = w.g_sortedRows[i] == kRemovedMark;
    const CoverStore* store = ActiveCoverStore(m_covers.get(), n);
    const std::vector<int> first = store ? FirstContainers(*store, removed) : FirstContainers(RowSets(w.g_sortedRows), removed);

    // An entry k is still unmarked when the outer loop reaches j exactly
    // when its first container is j or later.
    std::vector<int> latestFirst(n + 1, -1);
    for (std::size_t k = n; k-- > 0;)
        latestFirst[k] = std::max(latestFirst[k + 1], removed[k] ? -1 : first[k]);
    for (std::size_t j = 0; j < n; ++j) {
        if (removed[j] || first[j] != INT_MAX)
            continue;
        if (latestFirst[j + 1] >= static_cast<int>(j)) {
            ProgressSetPos(static_cast<int>(j));
            Refresh();
        }
    }
    for (std::size_t k = 0; k < n; ++k)
        if (!removed[k] && first[k] != INT_MAX)
            w.g_sortedRows[k] = kRemovedMark;
}

}  // namespace torv
