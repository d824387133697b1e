/*
 * Parses the row lists into one shared number array, list after list, and notes where each ends.
 */
#include "RowSets.h"

#include <algorithm>

#include "core/reduce/RowLists.h"

namespace torv {

RowSets::RowSets(const std::vector<std::string>& lists)
{
    m_offsets.reserve(lists.size() + 1);
    // With this leading 0, no lists at all still give a Count of 0.
    m_offsets.push_back(0);
    std::vector<int> numbers;
    for (const std::string& list : lists) {
        ReadRowNumbers(list, numbers);
        m_numbers.insert(m_numbers.end(), numbers.begin(), numbers.end());
        m_offsets.push_back(m_numbers.size());
    }
    for (int number : m_numbers)
        m_largest = std::max(m_largest, number);
}

}  // namespace torv
