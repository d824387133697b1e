#pragma once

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
