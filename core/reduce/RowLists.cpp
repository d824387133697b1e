#include "RowLists.h"

#include "core/model/NumberRules.h"

namespace torv {

void ReadRowNumbers(std::string_view rowList, std::vector<int>& numbers)
{
    numbers.clear();
    ForEachPiece(rowList, [&numbers](std::string_view piece) {
        // The pieces of a row list are digits and a point; only others need the general rule.
        int value = 0;
        std::size_t i = 0;
        while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9' && i < 9)
            value = value * 10 + (piece[i++] - '0');
        if (i < piece.size() && !(piece[i] == '.' && i > 0))
            value = LeadingInteger(piece);
        numbers.push_back(value);
    });
}

}  // namespace torv
