#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "FastEngine.h"
#include "FastRepeatedFactors.h"
#include "Workers.h"
#include "core/model/NumberRules.h"

namespace torv {

namespace {

// The variable number of a factor: read after its first "X", up to and
// including the blank that follows; 0 without an "X" or that blank.
int VariableNumber(std::string_view factor)
{
    const std::size_t x = factor.find('X');
    const std::size_t blank = x == std::string_view::npos ? x : factor.find(' ', x);
    return blank == std::string_view::npos ? 0 : LeadingInteger(factor.substr(x + 1, blank - x));
}

}  // namespace

std::string TextWithoutRepeatedFactors(std::string_view term)
{
    std::vector<std::string_view> factors;
    std::vector<int> variables;
    for (std::size_t amp = term.find('&'); amp != std::string_view::npos && amp > 0; amp = term.find('&')) {
        factors.push_back(term.substr(0, amp + 1));
        variables.push_back(VariableNumber(factors.back()));
        term.remove_prefix(amp + 1);
    }
    std::string rebuilt;
    for (std::size_t k = 0; k < factors.size(); ++k) {
        const auto earlier = variables.begin() + static_cast<std::ptrdiff_t>(k);
        if (std::find(variables.begin(), earlier, variables[k]) == earlier)
            rebuilt += factors[k];
        const auto first = std::find_if_not(rebuilt.begin(), rebuilt.end(), IsBlank);
        rebuilt.erase(rebuilt.begin(), first);
    }
    return rebuilt;
}

// Each term on its own, in blocks on the pool's threads when there are many.
void FastEngine::RemoveRepeatedFactors()
{
    constexpr std::size_t kTermsPerBlock = 256;
    std::vector<std::string>& terms = m_work.g_sortedTerms;
    const int blocks = static_cast<int>((terms.size() + kTermsPerBlock - 1) / kTermsPerBlock);
    const auto block = [&](int b) {
        const std::size_t begin = static_cast<std::size_t>(b) * kTermsPerBlock;
        for (std::size_t i = begin; i < std::min(terms.size(), begin + kTermsPerBlock); ++i)
            terms[i] = TextWithoutRepeatedFactors(terms[i]);
    };
    if (blocks >= 8)
        ParallelFor(blocks, block);
    else
        for (int b = 0; b < blocks; ++b)
            block(b);
}

}  // namespace torv
