#pragma once

namespace torv {

// The largest tolerance a run takes: a term may keep fewer non-target rows
// than it is given.
inline constexpr double kMaxTolerance = 1.0;

// How many non-target rows a term may keep inside under the tolerance T
// (0 <= T < 1): the largest whole number not above T times their count.
// A margin below the next whole number absorbs binary fractions, so that
// 0.29 of 100 rows allows 29, not 28.
int AllowedNonTargetRows(double tolerance, int nonTargetRows);

}  // namespace torv
