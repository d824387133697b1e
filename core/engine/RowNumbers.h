#pragma once

#include <string>

namespace torv {

// Appends "12.;", the text of 1-based row number n in a row list: the
// number as every whole number is shown, and the separator.
void AppendRowNumberText(std::string& text, int number);

}  // namespace torv
