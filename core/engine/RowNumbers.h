#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torv {

// "12.;": the text of 1-based row number n in a row list, made once for
// every row a table can have.
const std::string& RowNumberText(int number);

// The numbers of a row list, cut at the separators and read as atoi reads
// each piece ("12." gives 12, the mark "000" gives 0), in list order.
void ParseRowList(std::string_view text, std::vector<int>& numbers);

}  // namespace torv
