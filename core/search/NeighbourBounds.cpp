/*
 * Gives one target row the nearest values below and above it in the searched columns that are not
 * blocked. It clears the old bounds, counts the usable columns, then walks outward over rows that
 * are neither target rows nor excluded. Bounds, kinds and column marks stay in the shared
 * WorkState.
 */
#include "ClassifyAndSearch.h"
#include "core/model/StateCodes.h"

namespace torv {

void FindNeighbourBounds(WorkState& w, int targetRow)
{
    for (int col = 0; col < w.g_colCount; ++col) {
        // The kinds, not the -1.0, tell whether an end was found, so a table value of -1 or less
        // still works as a bound.
        w.g_lowerBound[col] = -1.0;
        w.g_upperBound[col] = -1.0;
        w.g_lowerKind[col] = kNoEnd;
        w.g_upperKind[col] = kNoEnd;
    }
    w.g_curRow = targetRow;

    int usableCols = 0;
    for (int col = 0; col < w.g_colCount; ++col)
        if (w.g_colState[col] == kColumnSearched && w.g_colBlocked[col] == kUnmarked)
            ++usableCols;
    int equalCols = 0;

    // Long enough for the offsets to reach both ends of the table.
    const int half = w.g_rowCount / 2;
    // With 10 rows and target row 2, reach is 8: row 9 lies at offset 7, and offsets that leave
    // the table are skipped.
    const int reach = targetRow < half ? w.g_rowCount - targetRow : targetRow;
    const int steps = 2 * reach;

    // Offsets +1, -1, +2, -2, ...: nearest rows first, the following one
    // before the preceding one at equal distance.
    int offset = 1;
    for (int step = 0; step < steps; ++step) {
        const int r = targetRow + offset;
        offset = offset < 0 ? 1 - offset : -offset;
        if (r < 0 || r > w.g_rowCount - 1 || w.g_rowClass[r] == kTargetRow || w.g_rowExcluded[r] != kUnmarked)
            continue;

        for (int col = 0; col < w.g_colCount; ++col) {
            if (w.g_colState[col] != kColumnSearched || w.g_colBlocked[col] != kUnmarked)
                continue;
            const double t = w.g_table[targetRow][col];
            const double v = w.g_table[r][col];
            if (v == t) {
                ++equalCols;
                // The last open column stays open with what was gathered so far.
                if (equalCols == usableCols)
                    return;
                // The mark outlives this call, and it makes later rows skip the column, so
                // equalCols counts a column once.
                w.g_colBlocked[col] = kMarked;
                w.g_lowerKind[col] = kEqualColumn;
                w.g_upperKind[col] = kEqualColumn;
            } else if (v < t) {
                // For t = 5 and neighbours 3, 4, 8, 7 the ends settle at 4 and 7.
                if (w.g_lowerKind[col] == kNoEnd || v > w.g_lowerBound[col]) {
                    w.g_lowerBound[col] = v;
                    w.g_lowerKind[col] = kNeighbourEnd;
                }
            } else if (v > t) {
                if (w.g_upperKind[col] == kNoEnd || v < w.g_upperBound[col]) {
                    w.g_upperBound[col] = v;
                    w.g_upperKind[col] = kNeighbourEnd;
                }
            }
        }
    }
}

}  // namespace torv
