#pragma once

#include <string>
#include <string_view>

namespace torv {

// A term text with only the first factor on each variable, as the removal
// of repeated factors leaves it.
std::string TextWithoutRepeatedFactors(std::string_view term);

}  // namespace torv
