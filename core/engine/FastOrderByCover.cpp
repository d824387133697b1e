#include <bit>
#include <vector>

#include "CTORV_SiView.h"

namespace torv {

namespace {

// The maxima of the covers over ranges of positions, for finding the next
// position after p whose cover exceeds a value without looking at each one.
class CoverMaxima {
public:
    explicit CoverMaxima(const std::vector<unsigned>& covers)
        : m_leaves(std::bit_ceil(std::max<std::size_t>(covers.size(), 1))), m_tree(2 * m_leaves, 0)
    {
        for (std::size_t i = 0; i < covers.size(); ++i)
            m_tree[m_leaves + i] = covers[i];
        for (std::size_t i = m_leaves - 1; i > 0; --i)
            m_tree[i] = std::max(m_tree[2 * i], m_tree[2 * i + 1]);
    }

    void Set(std::size_t position, unsigned cover)
    {
        std::size_t i = m_leaves + position;
        m_tree[i] = cover;
        for (i /= 2; i > 0; i /= 2)
            m_tree[i] = std::max(m_tree[2 * i], m_tree[2 * i + 1]);
    }

    // The first position from `from` on whose cover exceeds `cover`; -1 when none.
    long FirstAbove(std::size_t from, unsigned cover) const
    {
        if (from >= m_leaves)
            return -1;
        std::size_t i = m_leaves + from;
        while (m_tree[i] <= cover) {
            while (i & 1)
                i /= 2;
            if (i == 0)
                return -1;
            ++i;
        }
        while (i < m_leaves) {
            i *= 2;
            if (m_tree[i] <= cover)
                ++i;
        }
        return static_cast<long>(i - m_leaves);
    }

private:
    std::size_t m_leaves;
    std::vector<unsigned> m_tree;
};

}  // namespace

// The exchange sort of the covers moves, in the pass for position j, only
// the entries that hold a new largest cover so far, each to the place of the
// next one; so each pass follows that chain from maximum to maximum instead
// of comparing with every later entry. Same exchanges, same order.
void FastEngine::OrderByCover()
{
    WorkState& w = m_work;
    std::vector<unsigned>& covers = w.g_termCover;
    const std::size_t n = covers.size();
    for (std::size_t i = 0; i < n; ++i)
        w.g_orderIndex[i] = static_cast<int>(i);

    CoverMaxima maxima(covers);
    for (std::size_t j = 0; j < n; ++j) {
        for (long k = maxima.FirstAbove(j + 1, covers[j]); k >= 0; k = maxima.FirstAbove(k + 1, covers[j])) {
            std::swap(covers[j], covers[k]);
            std::swap(w.g_orderIndex[j], w.g_orderIndex[k]);
            maxima.Set(k, covers[k]);
        }
    }

    for (std::size_t k = 0; k < n; ++k) {
        w.g_sortedRows.push_back(std::move(w.g_termRows[w.g_orderIndex[k]]));
        w.g_sortedTerms.push_back(std::move(w.g_terms[w.g_orderIndex[k]]));
        w.g_sortedCover.push_back(covers[k]);
    }
    w.g_termRows.clear();
    w.g_terms.clear();
    w.g_termCover.clear();
}

}  // namespace torv
