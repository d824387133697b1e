#include <vector>

#include "CTORV_SiView.h"
#include "Texts.h"
#include "RowLists.h"

namespace torv {

// The fast engine gives the same results; the plain stage below is its reference.
void CTORV_SiView::RemoveSubsumedRowSets()
{
    ProgressSetStep(5);
    ProgressSetRange(1, static_cast<int>(m_work.g_sortedRows.size()));
    m_strStatus = Texts::ProcessingRows();
    UpdateData(false);
    m_engine->RemoveSubsumedRowSets();
    m_strStatus.clear();
    UpdateData(false);
}

// A term whose rows an earlier term (in the order by cover) already covers
// is marked "000" in place; nothing is erased, so the lists stay parallel.
void PlainEngine::RemoveSubsumedRowSets()
{
    WorkState& w = m_work;
    std::vector<std::string>& rows = w.g_sortedRows;
    const int n = static_cast<int>(rows.size());
    for (int j = 0; j < n; ++j) {
        if (rows[j] == kRemovedMark)
            continue;
        w.g_subsetOuter = rows[j];
        for (int k = j + 1; k < n; ++k) {
            if (rows[k] == kRemovedMark)
                continue;
            w.g_subsetInner = rows[k];
            const int contained = m_view.IsRowSetContained();
            ProgressSetPos(j);
            UpdateData(false);
            if (contained == 1)
                rows[k] = kRemovedMark;
        }
    }
}

// One walk through both ascending lists: each inner number is looked for
// from just after the previous match on. Inner numbers beyond the inner
// list read as 0, which matches no row.
int CTORV_SiView::IsRowSetContained()
{
    std::vector<int> outer;
    std::vector<int> inner;
    ReadRowNumbers(m_work.g_subsetOuter, outer);
    ReadRowNumbers(m_work.g_subsetInner, inner);
    const std::size_t a = outer.size();
    const std::size_t b = inner.size();

    std::size_t p = 0;
    std::size_t matches = 0;
    for (std::size_t t = 0; t < a; ++t) {
        const int x = t < b ? inner[t] : 0;
        for (std::size_t m = p; m < a; ++m) {
            if (x < outer[m])
                break;
            if (x == outer[m]) {
                ++matches;
                p = m + 1;
                break;
            }
        }
    }
    return matches == b ? 1 : 0;
}

}  // namespace torv
