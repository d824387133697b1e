#pragma once

#include <string_view>
#include <vector>

namespace torv {

// The mark that replaces the row list of a term whose rows an earlier term
// covers; such a term stays in the lists but is never reported.
inline constexpr std::string_view kRemovedMark = "000";

// The numbers of a row-list text such as "3.;5.;12.;": the pieces between
// the separators, each read by its leading digits as atoi reads ("12." is
// 12). The removal mark reads as the one number 0. The list is read whole,
// however long.
void ReadRowNumbers(std::string_view rowList, std::vector<int>& numbers);

}  // namespace torv
