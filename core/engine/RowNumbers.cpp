#include "RowNumbers.h"

#include <vector>

#include "core/model/Capacity.h"
#include "core/model/FormatNumber.h"

namespace torv {

const std::string& RowNumberText(int number)
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all(kMaxRows + 1);
        for (int n = 1; n <= kMaxRows; ++n)
            all[n] = FormatNumber(n, 32) + ";";
        return all;
    }();
    if (number > kMaxRows) {
        // Rows past the usual limit are few tables' and written as they come.
        thread_local std::string text;
        text = FormatNumber(number, 32) + ";";
        return text;
    }
    return texts[number];
}

}  // namespace torv
