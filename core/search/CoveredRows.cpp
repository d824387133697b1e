#include "CTORV_SiView.h"
#include "FormatNumber.h"

namespace torv {

void CTORV_SiView::BuildCoveredRows()
{
    WorkState& w = m_work;
    w.g_coverCount = 0;
    w.g_rowListText.clear();
    for (int n = 1; n <= w.g_rowCount; ++n) {
        if (w.g_rowCovered[n - 1] != 1)
            continue;
        ++w.g_coverCount;
        w.g_rowListText += FormatNumber(n, 32);
        w.g_rowListText += ';';
    }
}

}  // namespace torv
