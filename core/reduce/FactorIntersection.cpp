/*
 * Checks whether a term shortened to its first factor on each column still keeps out the
 * non-target rows that the full factor list rejects, and rewrites its text when it does not.
 * KeepTermTrue compares both forms row by row and, on the first difference, prints the per-column
 * intersection instead. The working state is only read; results leave through the text and the
 * returned factors.
 */
#include "FactorIntersection.h"

#include <algorithm>

#include "core/model/FormatNumber.h"
#include "core/model/StateCodes.h"

namespace torv {

namespace {

std::vector<Factor> FirstPerColumn(const std::vector<Factor>& searched)
{
    std::vector<Factor> first;
    for (const Factor& factor : searched)
        if (std::none_of(first.begin(), first.end(), [&](const Factor& f) { return f.column == factor.column; }))
            first.push_back(factor);
    return first;
}

template <typename Row>
bool AdmitsAll(const std::vector<Factor>& factors, const Row& values)
{
    // Factor columns count from 1, the cells of a row from 0. An empty factor list admits every
    // row.
    return std::all_of(factors.begin(), factors.end(), [&](const Factor& f) { return f.Admits(values[f.column - 1]); });
}

// The text the search gives these factors, with the form the removal of
// repeated factors leaves: nothing after the last "&".
std::string TermText(const std::vector<Factor>& factors)
{
    std::string text;
    for (const Factor& f : factors) {
        if (!text.empty())
            text += "  ";
        text += "( " + FormatNumber(f.lower, 6) + (f.lowerInclusive ? " <= X" : " < X") + std::to_string(f.column) +
                (f.upperInclusive ? " <= " : " < ") + FormatNumber(f.upper, 6) + " )  &";
    }
    return text;
}

}  // namespace

std::vector<Factor> IntersectionPerColumn(const std::vector<Factor>& searched)
{
    std::vector<Factor> merged;
    for (const Factor& factor : searched) {
        const auto same = std::find_if(merged.begin(), merged.end(), [&](const Factor& k) { return k.column == factor.column; });
        if (same == merged.end()) {
            merged.push_back(factor);
            continue;
        }
        // Each side tightens on its own: 1 <= X3 <= 5 with 1 < X3 <= 4 gives 1 < X3 <= 4, the
        // lower end from the equal-bound case and the upper from the smaller value.
        if (factor.lower > same->lower || (factor.lower == same->lower && !factor.lowerInclusive)) {
            same->lower = factor.lower;
            same->lowerInclusive = factor.lowerInclusive;
        }
        if (factor.upper < same->upper || (factor.upper == same->upper && !factor.upperInclusive)) {
            same->upper = factor.upper;
            same->upperInclusive = factor.upperInclusive;
        }
    }
    return merged;
}

std::vector<Factor> KeepTermTrue(std::string& text, const std::vector<Factor>& searched, const WorkState& work)
{
    std::vector<Factor> first = FirstPerColumn(searched);
    // Equal sizes mean no column repeats, so the first factors are the whole term; an empty list
    // also ends here.
    if (first.size() == searched.size())
        return {};
    for (int row = 0; row < work.g_rowCount; ++row) {
        if (work.g_rowClass[row] == kTargetRow)
            continue;
        if (AdmitsAll(first, work.g_table[row]) && !AdmitsAll(searched, work.g_table[row])) {
            text = TermText(IntersectionPerColumn(searched));
            return {};
        }
    }
    const std::vector<Factor> merged = IntersectionPerColumn(searched);
    // Both lists add a column when it first appears, so they match in length and order and can be
    // compared pairwise.
    if (std::equal(first.begin(), first.end(), merged.begin(), SameBits))
        return {};
    return first;
}

}  // namespace torv
