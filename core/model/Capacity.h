#pragma once

namespace torv {

// Capacities of the working state. A table holds at most kMaxRows rows
// unless the batch command is given a higher limit, up to kRowLimit; its
// per-row arrays grow to the rows a table has, and every per-column array
// has kMaxCols entries.
inline constexpr int kMaxRows = 10000;
inline constexpr int kRowLimit = 1000000;
inline constexpr int kMaxCols = 200;

}  // namespace torv
