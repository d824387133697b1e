#include "CoveringTerms.h"

namespace torv {

namespace {

// Keeps the candidates (positions into values) whose value the factor
// admits; the bound kinds are fixed per call, so the loop has no branch on them.
template <bool LowerInclusive, bool UpperInclusive>
void Filter(const Factor& factor, const std::vector<double>& values, std::vector<int>& candidates)
{
    std::size_t kept = 0;
    for (const int position : candidates) {
        const double v = values[position];
        const bool above = LowerInclusive ? v >= factor.lower : v > factor.lower;
        const bool below = UpperInclusive ? v <= factor.upper : v < factor.upper;
        candidates[kept] = position;
        kept += above && below ? 1 : 0;
    }
    candidates.resize(kept);
}

void Filter(const Factor& factor, const std::vector<double>& values, std::vector<int>& candidates)
{
    if (factor.lowerInclusive)
        factor.upperInclusive ? Filter<true, true>(factor, values, candidates) : Filter<true, false>(factor, values, candidates);
    else
        factor.upperInclusive ? Filter<false, true>(factor, values, candidates) : Filter<false, false>(factor, values, candidates);
}

}  // namespace

CoveringTerms CoveringTermsPlain(const Model& model, const TableView& table, const std::vector<int>& rows)
{
    CoveringTerms covering(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t t = 0; t < model.terms.size(); ++t)
            if (model.terms[t].Covers(table.Row(rows[i])))
                covering[i].push_back(static_cast<int>(t));
    return covering;
}

CoveringTerms CoveringTermsFast(const Model& model, const TableView& table, const std::vector<int>& rows)
{
    // The evaluated rows of each column a factor names, contiguous.
    std::vector<std::vector<double>> columns(table.columnCount);
    for (const Term& term : model.terms)
        for (const Factor& factor : term.factors) {
            std::vector<double>& values = columns[factor.column - 1];
            if (!values.empty() || rows.empty())
                continue;
            values.resize(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i)
                values[i] = table.Row(rows[i])[factor.column - 1];
        }

    CoveringTerms covering(rows.size());
    std::vector<int> all(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        all[i] = static_cast<int>(i);
    std::vector<int> candidates;
    for (std::size_t t = 0; t < model.terms.size(); ++t) {
        candidates = all;
        for (const Factor& factor : model.terms[t].factors) {
            if (candidates.empty())
                break;
            Filter(factor, columns[factor.column - 1], candidates);
        }
        for (const int position : candidates)
            covering[position].push_back(static_cast<int>(t));
    }
    return covering;
}

}  // namespace torv
