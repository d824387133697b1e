#pragma once

namespace torv {

// The codes held by the short arrays of the working state.

// g_colState: whether the search may build factors on a column.
inline constexpr short kColumnSearched = -1;
inline constexpr short kColumnLeftOut = 1;  // the target column or a masked one

// g_rowClass.
inline constexpr short kTargetRow = 2;
inline constexpr short kNonTargetRow = -1;

// g_lowerKind, g_upperKind: where the candidate end of a column comes from.
inline constexpr short kNoEnd = -1;          // no value met on that side yet
inline constexpr short kNeighbourEnd = -2;   // a non-target row's value, not admitted
inline constexpr short kOwnEnd = -3;         // the target row's own value, admitted
inline constexpr short kEqualColumn = 1;     // a non-target row has the own value

// The per-row and per-column marks of the search: g_rowExcluded,
// g_rowInFactor, g_rowCovered, g_colBlocked.
inline constexpr short kUnmarked = -1;
inline constexpr short kMarked = 1;

}  // namespace torv
