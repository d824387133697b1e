#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torv {

// The column names of a header line: names are separated as the fields of a
// row are, and a name in double quotes may hold separators (a doubled quote
// inside stands for one quote). Names come out as UTF-8: a line that is not
// valid UTF-8 is read as Windows-1251.
std::vector<std::string> SplitHeaderNames(std::string_view line);

// Whether a line that is read as a row looks like a header instead: it has
// fields with letters, and none of its fields begins with a number.
bool LooksLikeHeader(std::string_view line);

}  // namespace torv
