#pragma once

#include <string>

namespace torv {

// The one routine that turns numbers into text: at most 17 significant
// digits ever differ from zero, a whole number keeps its point ("1.",
// "25."), an exponent has a sign and three digits ("1.23457e+006"), only a
// value below zero has a "-" (−0 gives "0.").
// digits is the count of significant digits asked for (1 or more).
std::string FormatNumber(double value, int digits);

}  // namespace torv
