#pragma once

#include <span>
#include <string>
#include <vector>

namespace torv {

// The row lists of the sorted terms, parsed once: list i holds the numbers
// of entry i in list order.
class RowSets {
public:
    explicit RowSets(const std::vector<std::string>& lists);

    std::size_t Count() const { return m_offsets.size() - 1; }
    std::span<const int> List(std::size_t i) const
    {
        return std::span<const int>(m_numbers).subspan(m_offsets[i], m_offsets[i + 1] - m_offsets[i]);
    }
    // The largest number in any list, 0 when there is none.
    int Largest() const { return m_largest; }

private:
    std::vector<int> m_numbers;
    std::vector<std::size_t> m_offsets;
    int m_largest = 0;
};

}  // namespace torv
