#pragma once

namespace torv {

// Fixed capacities of the working state: every per-row array has kMaxRows
// entries and every per-column array kMaxCols, allocated once.
inline constexpr int kMaxRows = 10000;
inline constexpr int kMaxCols = 200;

}  // namespace torv
