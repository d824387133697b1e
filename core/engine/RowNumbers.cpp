#include "RowNumbers.h"

#include <charconv>

namespace torv {

// Written digit by digit rather than through the general number text, and
// without a table made beforehand: making one cost the first list of every
// run more than all its lists together.
void AppendRowNumberText(std::string& text, int number)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
    text += ".;";
}

}  // namespace torv
