#pragma once

#include <string>
#include <vector>

#include "core/model/Model.h"
#include "core/model/WorkState.h"

namespace torv {

// A term's text keeps only the first factor on each column. Where those
// first factors, with their exact bounds, would let in a non-target row of
// the table that the whole term keeps out, the text would be false: it
// takes instead, on each column, the intersection of the term's factors
// there (at an equal bound the open end wins). Otherwise it stays as it is.
// `text` is the term after the removal of repeated factors, `searched` its
// factors in the order the search chose them; nothing happens without them.
// Gives the first factors where the text keeps them and they differ from
// the intersection (a Term's firstFactors), none otherwise.
std::vector<Factor> KeepTermTrue(std::string& text, const std::vector<Factor>& searched, const WorkState& work);

// The factors of a term with one factor per column, in the order of their
// first factors, each the intersection of the factors on its column.
std::vector<Factor> IntersectionPerColumn(const std::vector<Factor>& searched);

}  // namespace torv
