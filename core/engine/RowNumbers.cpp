#include "RowNumbers.h"

#include <algorithm>


#include "Capacity.h"
#include "FormatNumber.h"
#include "NumberRules.h"

namespace torv {

const std::string& RowNumberText(int number)
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all(kMaxRows + 1);
        for (int n = 1; n <= kMaxRows; ++n)
            all[n] = FormatNumber(n, 32) + ";";
        return all;
    }();
    return texts[number];
}

void ParseRowList(std::string_view text, std::vector<int>& numbers)
{
    numbers.clear();
    std::size_t pos = text.find_first_not_of(kSeparators);
    while (pos != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(kSeparators, pos), text.size());
        const std::string_view piece = text.substr(pos, end - pos);
        // The pieces of a row list are digits and a point; only others need the general rule.
        int value = 0;
        std::size_t i = 0;
        while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9' && i < 9)
            value = value * 10 + (piece[i++] - '0');
        if (i < piece.size() && !(piece[i] == '.' && i > 0))
            value = LeadingInteger(piece);
        numbers.push_back(value);
        pos = text.find_first_not_of(kSeparators, end);
    }
}

}  // namespace torv
