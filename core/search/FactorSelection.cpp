/*
 * Adds one factor to the term being built around a target row. Each open column offers an interval
 * around that row's own value, and the one holding the most target rows is chosen. The choice then
 * excludes the non-target rows outside it and narrows the covered rows. g_moreToExclude tells the
 * plain search whether non-target rows remain inside and another pass may be needed.
 */
#include <algorithm>
#include <array>
#include <string>

#include "ClassifyAndSearch.h"
#include "core/model/FormatNumber.h"
#include "core/model/StateCodes.h"

namespace torv {

namespace {

// Whether the candidate interval of a column holds a value: an own-value
// end admits the value itself, a neighbour's end does not.
bool IsInside(const WorkState& w, int col, double v)
{
    const bool lowerAdmits = w.g_lowerKind[col] == kOwnEnd ? v >= w.g_lowerBound[col] : v > w.g_lowerBound[col];
    const bool upperAdmits = w.g_upperKind[col] == kOwnEnd ? v <= w.g_upperBound[col] : v < w.g_upperBound[col];
    return lowerAdmits && upperAdmits;
}

const char* Relation(short kind) { return kind == kOwnEnd ? "<=" : "<"; }

}  // namespace

void SelectFactor(WorkState& w, int)
{
    const auto isOpen = [&w](int col) { return w.g_colState[col] == kColumnSearched && w.g_colBlocked[col] == kUnmarked; };

    for (int col = 0; col < w.g_colCount; ++col) {
        if (!isOpen(col))
            continue;
        const double own = w.g_table[w.g_curRow][col];
        // A side without a neighbour's value closes at the row's own value. With own 5, no lower
        // end and a neighbour at 8 above, the interval is 5 <= X < 8: 7 is inside, 4 and 8 are
        // not.
        if (w.g_lowerKind[col] == kNoEnd) {
            w.g_lowerKind[col] = kOwnEnd;
            w.g_lowerBound[col] = own;
        }
        if (w.g_upperKind[col] == kNoEnd) {
            w.g_upperKind[col] = kOwnEnd;
            w.g_upperBound[col] = own;
        }
    }

    std::array<int, kMaxCols> counts{};
    for (int col = 0; col < w.g_colCount; ++col) {
        if (!isOpen(col))
            continue;
        for (int r = 0; r < w.g_rowCount; ++r)
            if (w.g_rowClass[r] == kTargetRow && IsInside(w, col, w.g_table[r][col]))
                ++counts[col];
    }

    int bestCol = w.g_chosenCol;
    int bestCount = 0;
    for (int col = 0; col < w.g_colCount; ++col) {
        // Blocked columns were not counted and stay at 0, so they cannot win. Only a higher count
        // replaces the best, so a tie goes to the lower column: counts 3, 5, 5 choose the second.
        if (w.g_colState[col] == kColumnSearched && counts[col] > bestCount) {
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
    w.g_colBlocked[b] = kMarked;
    w.g_moreToExclude = 0;

    // Exclusions add up over the passes of a term; a row excluded by an earlier factor is not
    // looked at again.
    for (int r = 0; r < w.g_rowCount; ++r) {
        if (w.g_rowExcluded[r] != kUnmarked || w.g_rowClass[r] == kTargetRow)
            continue;
        if (IsInside(w, b, w.g_table[r][b]))
            w.g_moreToExclude = 1;
        else
            w.g_rowExcluded[r] = kMarked;
    }

    bool anyCovered = false;
    for (int r = 0; r < w.g_rowCount; ++r)
        if (w.g_rowCovered[r] == kMarked)
            anyCovered = true;
    for (int r = 0; r < w.g_rowCount; ++r)
        w.g_rowInFactor[r] = w.g_rowClass[r] == kTargetRow && IsInside(w, b, w.g_table[r][b]) ? kMarked : kUnmarked;
    // No mark yet means this is the term's first factor, whose rows are taken whole. Later factors
    // only remove rows: 1, 2, 4 followed by 2, 4, 6 leaves 2, 4.
    if (!anyCovered) {
        std::copy(w.g_rowInFactor.begin(), w.g_rowInFactor.begin() + w.g_rowCount, w.g_rowCovered.begin());
    } else {
        for (int r = 0; r < w.g_rowCount; ++r)
            if (w.g_rowInFactor[r] == kUnmarked)
                w.g_rowCovered[r] = kUnmarked;
    }

    w.g_termText += "( " + FormatNumber(w.g_lowerBound[b], 6) + " " + Relation(w.g_lowerKind[b]) + " X" +
                    std::to_string(b + 1) + " " + Relation(w.g_upperKind[b]) + " " +
                    FormatNumber(w.g_upperBound[b], 6) + " )  &  ";
    w.g_termModel.factors.push_back(
        {b + 1, w.g_lowerBound[b], w.g_lowerKind[b] == kOwnEnd, w.g_upperBound[b], w.g_upperKind[b] == kOwnEnd});
}

}  // namespace torv
