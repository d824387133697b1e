#include "RunRequest.h"

#include <charconv>

#include "core/model/FormatNumber.h"

namespace torv {

std::string ColumnsText(const std::vector<int>& columns)
{
    std::string text;
    // Appended piece by piece: g++ 12 gives a false -Wrestrict on "X" + text.
    for (int col : columns) {
        text += 'X';
        text += FormatNumber(col + 1, 32);
        text += ';';
    }
    return text;
}

std::string ShownValue(const RunRequest& request)
{
    if (request.valueText)
        return *request.valueText;
    if (!request.value)
        return {};
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, *request.value).ptr;
    return std::string(text, end);
}

}  // namespace torv
