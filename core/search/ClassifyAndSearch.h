#pragma once

#include "core/run/RunContext.h"
#include "core/run/RunEngine.h"

namespace torv {

// The search stage: the rows divided into target and non-target rows, and
// a term searched on the engine for every target row that no non-target row
// equals, as its text and as numbers.
void ClassifyAndSearch(RunContext& run, RunEngine& engine);

// The steps of the plain search, over the working state.

// Whether a non-target row holds the target row's values on every searched
// column.
bool MatchesNonTargetRow(const WorkState& work, int targetRow);
// The candidate ends of every open column: the nearest values of the
// non-target rows not yet excluded, nearest rows first.
void FindNeighbourBounds(WorkState& work, int targetRow);
// The factor on the open column whose interval holds the most target rows,
// appended to the term; the non-target rows outside it excluded.
void SelectFactor(WorkState& work, int targetRow);
// The covered rows of the term just built, as their list and in its numbers.
void BuildCoveredRows(WorkState& work);

}  // namespace torv
