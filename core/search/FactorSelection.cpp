#include <algorithm>
#include <array>
#include <string>

#include "CTORV_SiView.h"
#include "FormatNumber.h"

namespace torv {

namespace {

// Whether the candidate interval of a column holds a value: an own-value
// end (-3) admits the value itself, a neighbour's end (-2) does not.
bool IsInside(const WorkState& w, int col, double v)
{
    const bool lowerAdmits = w.g_lowerKind[col] == -3 ? v >= w.g_lowerBound[col] : v > w.g_lowerBound[col];
    const bool upperAdmits = w.g_upperKind[col] == -3 ? v <= w.g_upperBound[col] : v < w.g_upperBound[col];
    return lowerAdmits && upperAdmits;
}

const char* Relation(short kind) { return kind == -3 ? "<=" : "<"; }

}  // namespace

void CTORV_SiView::SelectFactor(int)
{
    WorkState& w = m_work;
    const auto isOpen = [&w](int col) { return w.g_colState[col] == -1 && w.g_colBlocked[col] == -1; };

    for (int col = 0; col < w.g_colCount; ++col) {
        if (!isOpen(col))
            continue;
        const double own = w.g_table[w.g_curRow][col];
        if (w.g_lowerKind[col] == -1) {
            w.g_lowerKind[col] = -3;
            w.g_lowerBound[col] = own;
        }
        if (w.g_upperKind[col] == -1) {
            w.g_upperKind[col] = -3;
            w.g_upperBound[col] = own;
        }
    }

    std::array<int, kMaxCols> counts{};
    for (int col = 0; col < w.g_colCount; ++col) {
        if (!isOpen(col))
            continue;
        for (int r = 0; r < w.g_rowCount; ++r)
            if (w.g_rowClass[r] == 2 && IsInside(w, col, w.g_table[r][col]))
                ++counts[col];
    }

    int bestCol = w.g_chosenCol;
    int bestCount = 0;
    for (int col = 0; col < w.g_colCount; ++col) {
        if (w.g_colState[col] == -1 && counts[col] > bestCount) {
            bestCol = col;
            bestCount = counts[col];
        }
    }
    w.g_chosenCol = bestCol;
    // No column to choose: the term gets no factor and is taken as complete,
    // so the passes cannot go on for ever.
    if (bestCol == -1) {
        w.g_moreToExclude = 0;
        return;
    }
    const int b = bestCol;
    w.g_colBlocked[b] = 1;
    w.g_moreToExclude = 0;

    for (int r = 0; r < w.g_rowCount; ++r) {
        if (w.g_rowExcluded[r] != -1 || w.g_rowClass[r] == 2)
            continue;
        if (IsInside(w, b, w.g_table[r][b]))
            w.g_moreToExclude = 1;
        else
            w.g_rowExcluded[r] = 1;
    }

    bool anyCovered = false;
    for (int r = 0; r < w.g_rowCount; ++r)
        if (w.g_rowCovered[r] == 1)
            anyCovered = true;
    for (int r = 0; r < w.g_rowCount; ++r)
        w.g_rowInFactor[r] = w.g_rowClass[r] == 2 && IsInside(w, b, w.g_table[r][b]) ? 1 : -1;
    if (!anyCovered) {
        std::copy(w.g_rowInFactor.begin(), w.g_rowInFactor.begin() + w.g_rowCount, w.g_rowCovered.begin());
    } else {
        for (int r = 0; r < w.g_rowCount; ++r)
            if (w.g_rowInFactor[r] == -1)
                w.g_rowCovered[r] = -1;
    }

    w.g_termText += "( " + FormatNumber(w.g_lowerBound[b], 6) + " " + Relation(w.g_lowerKind[b]) + " X" +
                    std::to_string(b + 1) + " " + Relation(w.g_upperKind[b]) + " " +
                    FormatNumber(w.g_upperBound[b], 6) + " )  &  ";
}

}  // namespace torv
