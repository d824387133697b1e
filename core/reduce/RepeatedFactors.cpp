#include <algorithm>
#include <string>
#include <vector>

#include "FactorIntersection.h"
#include "core/model/NumberRules.h"
#include "core/search/PlainEngine.h"
#include "RepeatedFactors.h"

namespace torv {

namespace {

// The number after the first "X" of a factor, up to and including the
// blank that follows it ("X31 " is 31, not 3); 0 when there is none.
int FactorVariable(const std::string& factor)
{
    const std::size_t x = factor.find('X');
    if (x == std::string::npos)
        return 0;
    const std::size_t blank = factor.find(' ', x);
    if (blank == std::string::npos)
        return 0;
    return LeadingInteger(std::string_view(factor).substr(x + 1, blank - x));
}

// The factors of a term, each up to and including its "&"; what follows
// the last "&" is not a factor. A term whose first "&" is its first
// character has none.
std::vector<std::string> CutFactors(const std::string& term)
{
    std::vector<std::string> factors;
    std::string rest = term;
    std::size_t amp = rest.find('&');
    while (amp != std::string::npos && amp > 0) {
        factors.push_back(rest.substr(0, amp + 1));
        rest.erase(0, amp + 1);
        amp = rest.find('&');
    }
    return factors;
}

void TrimLeadingWhiteSpace(std::string& text) { text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), IsBlank)); }

// The term with only the first factor on each variable, the kept factors
// in their order and each with the blanks that preceded it.
std::string WithoutRepeatedFactors(const std::string& term)
{
    std::vector<std::string> factors = CutFactors(term);
    std::vector<int> variables;
    variables.reserve(factors.size());
    for (const std::string& factor : factors)
        variables.push_back(FactorVariable(factor));

    for (std::size_t j = 0; j < factors.size(); ++j)
        for (std::size_t k = j + 1; k < factors.size(); ++k)
            if (variables[k] == variables[j])
                factors[k].clear();

    std::string rebuilt;
    for (const std::string& factor : factors) {
        rebuilt += factor;
        TrimLeadingWhiteSpace(rebuilt);
    }
    return rebuilt;
}

}  // namespace

// The fast engine gives the same results; the plain stage below is its reference.
void RemoveRepeatedFactors(RunContext& run, RunEngine& engine)
{
    engine.RemoveRepeatedFactors();
    // The numbers keep one factor per column too, the intersection of the
    // factors there, so that they cover exactly the rows the search found.
    for (Term& term : run.work.g_sortedModels)
        term.factors = IntersectionPerColumn(term.factors);
}

// The search may pick a variable again in a later pass of one term; only
// its first factor on that variable is kept, unless that makes the term
// false. Every term is rewritten, the ones marked as removed too, so the
// lists keep their length and order.
void PlainEngine::RemoveRepeatedFactors()
{
    WorkState& w = m_work;
    const bool withModels = w.g_sortedModels.size() == w.g_sortedTerms.size();
    for (std::size_t i = 0; i < w.g_sortedTerms.size(); ++i) {
        w.g_sortedTerms[i] = WithoutRepeatedFactors(w.g_sortedTerms[i]);
        if (withModels)
            w.g_sortedModels[i].firstFactors = KeepTermTrue(w.g_sortedTerms[i], w.g_sortedModels[i].factors, w);
    }
}

}  // namespace torv
