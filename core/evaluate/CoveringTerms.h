#pragma once

#include <vector>

#include "core/model/Model.h"
#include "TableView.h"

namespace torv {

// For each of the given 0-based rows, in that order, the 0-based indices of
// the model's terms that cover it, ascending.
using CoveringTerms = std::vector<std::vector<int>>;

// For each of the model's terms, the positions into rows (ascending) of the
// rows it covers: each factor filters the rows that the factors before it
// left, over a column copied out contiguously.
using CoveredPositions = std::vector<std::vector<int>>;
CoveredPositions CoveredPositionsByTerm(const Model& model, const TableView& table, const std::vector<int>& rows);

// The literal form: every term tested on every row with Term::Covers.
CoveringTerms CoveringTermsPlain(const Model& model, const TableView& table, const std::vector<int>& rows);

// The same result, from CoveredPositionsByTerm.
CoveringTerms CoveringTermsFast(const Model& model, const TableView& table, const std::vector<int>& rows);

}  // namespace torv
