#include <vector>

#include "core/search/PlainEngine.h"
#include "RowLists.h"
#include "SubsumedRowSets.h"
#include "core/model/Texts.h"

namespace torv {

// The fast engine gives the same results; the plain stage below is its reference.
void RemoveSubsumedRowSets(RunContext& run, RunEngine& engine)
{
    RunSink& sink = run.sink;
    sink.ProgressStep(5);
    sink.ProgressRange(1, static_cast<int>(run.work.g_sortedRows.size()));
    sink.Status() = Texts::ProcessingRows();
    sink.Refresh();
    engine.RemoveSubsumedRowSets();
    sink.Status().clear();
    sink.Refresh();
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
        for (int k = j + 1; k < n; ++k) {
            if (rows[k] == kRemovedMark)
                continue;
            const bool contained = IsRowSetContained(rows[j], rows[k]);
            ProgressSetPos(j);
            Refresh();
            if (contained)
                rows[k] = kRemovedMark;
        }
    }
}

// One walk through both ascending lists: each inner number is looked for
// from just after the previous match on. Inner numbers beyond the inner
// list read as 0, which matches no row.
bool IsRowSetContained(std::string_view outerList, std::string_view innerList)
{
    std::vector<int> outer;
    std::vector<int> inner;
    ReadRowNumbers(outerList, outer);
    ReadRowNumbers(innerList, inner);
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
    return matches == b;
}

}  // namespace torv
