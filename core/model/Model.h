#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace torv {

// One interval condition of a term on one column: lower < x or lower <= x,
// and x < upper or x <= upper. The bounds are the doubles the search found,
// never read back from a text.
struct Factor {
    int column = 0;  // 1-based
    double lower = 0.0;
    bool lowerInclusive = false;
    double upper = 0.0;
    bool upperInclusive = false;

    bool Admits(double value) const
    {
        const bool aboveLower = lowerInclusive ? value >= lower : value > lower;
        const bool belowUpper = upperInclusive ? value <= upper : value < upper;
        return aboveLower && belowUpper;
    }
};

// Two factors alike to the last bit of their bounds: -0 and 0 differ, as
// their texts do.
inline bool SameBits(const Factor& a, const Factor& b)
{
    using Bits = std::uint64_t;
    return a.column == b.column && std::bit_cast<Bits>(a.lower) == std::bit_cast<Bits>(b.lower) &&
           a.lowerInclusive == b.lowerInclusive && std::bit_cast<Bits>(a.upper) == std::bit_cast<Bits>(b.upper) &&
           a.upperInclusive == b.upperInclusive;
}

// A reported term: a conjunction of factors with the target rows it covers.
// It has one factor per column, in the order of the term's text; where the
// search bounded a column twice, the factor holds the narrower bounds the
// text does not show, so that it covers exactly its rows.
struct Term {
    int number = 0;          // 1-based, in report order
    unsigned rank = 0;       // its cover: the number of target rows it covers
    std::vector<int> rows;   // the covered target rows, 1-based, as the run lists them
    std::vector<Factor> factors;
    // The non-target rows it covers, 1-based: none unless the run had a tolerance.
    std::vector<int> nonTargetRows;
    // The first factor the search found on each column, in the order of
    // `factors`, where the term's text shows these wider bounds instead of
    // `factors` (they let in no non-target row the term keeps out). Empty
    // when the text shows `factors`, which is the rule.
    std::vector<Factor> firstFactors = {};

    // The factors as the term's text shows them.
    const std::vector<Factor>& TextFactors() const { return firstFactors.empty() ? factors : firstFactors; }

    // Whether a table row (its values by 0-based column) satisfies every factor.
    template <typename Row>
    bool Covers(const Row& values) const
    {
        for (const Factor& factor : factors)
            if (!factor.Admits(values[factor.column - 1]))
                return false;
        return true;
    }
};

// The model of one run that reached the report: its inputs, its counts and
// its terms in report order.
struct Model {
    // Inputs.
    std::string tablePath;                 // the table as opened (file system bytes)
    int rowCount = 0;
    int columnCount = 0;
    std::vector<std::string> columnNames;  // UTF-8; empty when the table has no header
    std::vector<int> targetColumns;        // 1-based, as the target field names them
    std::string valueText;                 // the target value as typed (Windows-1251)
    double value = 0.0;                    // the number it reads as
    std::vector<int> maskColumns;          // 1-based
    bool inverse = false;
    bool numbers = false;
    double tolerance = 0.0;  // 0: every term is exact

    // Counts.
    int targetRows = 0;
    int nonTargetRows = 0;
    int collisions = 0;

    std::vector<Term> terms;
};

}  // namespace torv
