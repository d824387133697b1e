#pragma once

#include <string>

namespace torv {

// "12.;": the text of 1-based row number n in a row list, made once for
// every row a table can have.
const std::string& RowNumberText(int number);

}  // namespace torv
