/*
 * Turns the covered marks that SelectFactor left into the finished term's row list and rank: marks
 * at indexes 0 and 4 give "1.;5.;" and a rank of 2.
 */
#include "ClassifyAndSearch.h"
#include "core/model/FormatNumber.h"
#include "core/model/StateCodes.h"

namespace torv {

void BuildCoveredRows(WorkState& w)
{
    w.g_coverCount = 0;
    w.g_rowListText.clear();
    w.g_termModel.rows.clear();
    for (int n = 1; n <= w.g_rowCount; ++n) {
        if (w.g_rowCovered[n - 1] != kMarked)
            continue;
        ++w.g_coverCount;
        w.g_rowListText += FormatNumber(n, 32);
        w.g_rowListText += ';';
        w.g_termModel.rows.push_back(n);
    }
    w.g_termModel.rank = static_cast<unsigned>(w.g_coverCount);
}

}  // namespace torv
