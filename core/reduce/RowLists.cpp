#include "RowLists.h"

#include "NumberRules.h"

namespace torv {

void ReadRowNumbers(std::string_view rowList, std::vector<int>& numbers)
{
    numbers.clear();
    std::size_t pos = rowList.find_first_not_of(kSeparators);
    while (pos != std::string_view::npos) {
        const std::size_t end = std::min(rowList.find_first_of(kSeparators, pos), rowList.size());
        numbers.push_back(LeadingInteger(rowList.substr(pos, end - pos)));
        pos = rowList.find_first_not_of(kSeparators, end);
    }
}

}  // namespace torv
