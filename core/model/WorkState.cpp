#include "WorkState.h"

namespace torv {

WorkState::WorkState() : g_table(kMaxRows, std::array<double, kMaxCols>{}) {}

}  // namespace torv
