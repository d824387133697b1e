#include "RowNumbers.h"

#include <vector>

#include "Capacity.h"
#include "FormatNumber.h"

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

}  // namespace torv
