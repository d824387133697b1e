#include <algorithm>
#include <deque>
#include <numeric>
#include <vector>

#include "FastEngine.h"
#include "CoverStore.h"
#include "DeferredTerms.h"

namespace torv {

namespace {

// Counts of marked positions, for how many lie before a position.
class PositionCounts {
public:
    explicit PositionCounts(std::size_t size) : m_tree(size + 1, 0) {}
    void Mark(std::size_t position)
    {
        for (std::size_t i = position + 1; i < m_tree.size(); i += i & (~i + 1))
            ++m_tree[i];
    }
    // Marked positions below `position`.
    std::size_t Before(std::size_t position) const
    {
        std::size_t count = 0;
        for (std::size_t i = position; i > 0; i -= i & (~i + 1))
            count += m_tree[i];
        return count;
    }

private:
    std::vector<std::size_t> m_tree;
};

void RotateLeft(std::deque<int>& items, std::size_t by)
{
    by %= std::max<std::size_t>(items.size(), 1);
    if (by <= items.size() / 2) {
        for (; by > 0; --by) {
            items.push_back(items.front());
            items.pop_front();
        }
    } else {
        for (by = items.size() - by; by > 0; --by) {
            items.push_front(items.back());
            items.pop_back();
        }
    }
}

}  // namespace

// The order the exchange sort leaves, computed directly. It puts the covers
// in descending order; only the order of equal covers needs working out.
// For the entries of one cover v, the entries of smaller covers make no
// difference, and the larger ones matter only by where they stand: a pass
// moves an entry of v only when it stands first in the pass, and then to
// the place of the first larger entry after it, which leaves the pass. So
// the entries of v, taken in their first order, form a queue that every
// larger entry after the first of them rotates by one, and that takes in
// the next entries of v as the larger ones between them are passed.
void FastEngine::OrderByCover()
{
    WorkState& w = m_work;
    std::vector<unsigned>& covers = w.g_termCover;
    const std::size_t n = covers.size();
    CoverStore* store = ActiveCoverStore(m_covers.get(), n);
    DeferredTerms* deferred = ActiveDeferredTerms(m_deferred.get(), n);

    std::vector<int> byCover(n);
    std::iota(byCover.begin(), byCover.end(), 0);
    std::stable_sort(byCover.begin(), byCover.end(), [&](int a, int b) { return covers[a] > covers[b]; });
    PositionCounts larger(n);
    std::size_t placed = 0;
    std::deque<int> queue;
    for (std::size_t begin = 0; begin < n;) {
        std::size_t end = begin;
        while (end < n && covers[byCover[end]] == covers[byCover[begin]])
            ++end;
        queue.clear();
        std::size_t passedBefore = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t largerBefore = larger.Before(byCover[i]);
            RotateLeft(queue, largerBefore - passedBefore);
            passedBefore = largerBefore;
            queue.push_back(byCover[i]);
        }
        RotateLeft(queue, begin - passedBefore);
        for (const int entry : queue)
            w.g_orderIndex[placed++] = entry;
        for (std::size_t i = begin; i < end; ++i)
            larger.Mark(byCover[i]);
        begin = end;
    }

    if (store)
        store->Reorder(std::span<const int>(w.g_orderIndex.data(), n));
    if (deferred)
        deferred->Reorder(std::span<const int>(w.g_orderIndex.data(), n));
    for (std::size_t k = 0; k < n; ++k) {
        w.g_sortedRows.push_back(std::move(w.g_termRows[w.g_orderIndex[k]]));
        w.g_sortedTerms.push_back(std::move(w.g_terms[w.g_orderIndex[k]]));
        w.g_sortedCover.push_back(covers[w.g_orderIndex[k]]);
    }
    w.g_termRows.clear();
    w.g_terms.clear();
    w.g_termCover.clear();
}

}  // namespace torv
