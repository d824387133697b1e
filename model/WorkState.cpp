/*
 * Gives each new WorkState a table of kMaxRows zeroed rows.
 */
#include "model/WorkState.h"

WorkState::WorkState() : g_table(kMaxRows, std::array<double, kMaxCols>{}) {}
