/*
 * Finds which terms of a model cover which of the given table rows. The plain way asks each term
 * about each row; the fast way copies the columns that factors name, narrows a list of candidate
 * rows factor by factor for each term, on several threads, and then turns the lists by term into
 * lists by row. Results refer to positions in `rows`, not to table row numbers.
 */
#include "CoveringTerms.h"

#include <algorithm>

#include "core/engine/Workers.h"

namespace torv {

namespace {

// Keeps the candidates (positions into values) whose value the factor
// admits; the bound kinds are fixed per call, so the loop has no branch on them.
template <bool LowerInclusive, bool UpperInclusive>
void Filter(const Factor& factor, const std::vector<double>& values, std::vector<int>& candidates)
{
    // Compacts the list in place, keeping its order: kept moves on only past a value that passes,
    // so the next write replaces a rejected one. With values 5, 9, 6 and bounds from 5 inclusive
    // to 7 exclusive, positions 0, 1, 2 become 0, 2. A NaN value fails both comparisons and drops
    // out.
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

CoveredPositions CoveredPositionsByTerm(const Model& model, const TableView& table, const std::vector<int>& rows)
{
    // The evaluated rows of each column a factor names, contiguous.
    std::vector<std::vector<double>> columns(table.columnCount);
    for (const Term& term : model.terms)
        for (const Factor& factor : term.factors) {
            std::vector<double>& values = columns[factor.column - 1];
            // Factors on the same column share one copy. All copies are complete before the
            // threads start, which then only read them.
            if (!values.empty() || rows.empty())
                continue;
            values.resize(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i)
                values[i] = table.Row(rows[i])[factor.column - 1];
        }

    // The terms in blocks that threads share out; each term's list is its own.
    const int termCount = static_cast<int>(model.terms.size());
    // Several blocks per thread even out terms of unequal cost. Without terms the count is 0, so
    // the body, which divides by it, never runs.
    const int blockCount = std::min(termCount, static_cast<int>(WorkerCount()) * 4);
    CoveredPositions covered(model.terms.size());
    ParallelFor(blockCount, [&](int b) {
        // Ten terms in four blocks start at 0, 2, 5 and 7, with no gap or overlap.
        for (int t = termCount * b / blockCount; t < termCount * (b + 1) / blockCount; ++t) {
            std::vector<int>& candidates = covered[t];
            candidates.resize(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i)
                candidates[i] = static_cast<int>(i);
            // A term without factors keeps every row.
            for (const Factor& factor : model.terms[t].factors) {
                if (candidates.empty())
                    break;
                Filter(factor, columns[factor.column - 1], candidates);
            }
        }
    });
    return covered;
}

CoveringTerms CoveringTermsFast(const Model& model, const TableView& table, const std::vector<int>& rows)
{
    const CoveredPositions byTerm = CoveredPositionsByTerm(model, table, rows);
    // Each row's list is made at its final size, in term order.
    std::vector<std::size_t> counts(rows.size());
    for (const std::vector<int>& positions : byTerm)
        for (const int position : positions)
            ++counts[position];
    CoveringTerms covering(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        covering[i].reserve(counts[i]);
    // Going through the terms in ascending order leaves each row's list ascending, as in
    // CoveringTermsPlain.
    for (std::size_t term = 0; term < byTerm.size(); ++term)
        for (const int position : byTerm[term])
            covering[position].push_back(static_cast<int>(term));
    return covering;
}

}  // namespace torv
