/*
 * Compares a term's exact bounds with the ones its 6-digit text denotes. Bounds go through text
 * and back to a double, and the rounded copy of the term is then run over the table beside the
 * exact one. The readable condition uses the same digit count, so it shows the numbers that were
 * compared.
 */
#include "WrittenBounds.h"

#include <charconv>
#include <cmath>

#include "core/model/FormatNumber.h"
#include "formats/ColumnLabel.h"

namespace torv {

namespace {

constexpr int kWrittenDigits = 6;

// The number the 6-digit text denotes, read without the locale, which
// the window's may give a decimal comma.
double Written(double bound)
{
    // Infinite bounds have no digits to round.
    if (!std::isfinite(bound))
        return bound;
    const std::string text = FormatNumber(bound, kWrittenDigits);
    // from_chars leaves the value alone when it fails, so the exact bound would remain.
    double value = bound;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

Term AsWritten(const Term& term)
{
    Term written = term;
    // The text may show a column's first, wider bounds.
    written.factors = term.TextFactors();
    // The copy keeps one set of bounds, the rounded ones.
    written.firstFactors.clear();
    for (Factor& factor : written.factors) {
        factor.lower = Written(factor.lower);
        factor.upper = Written(factor.upper);
    }
    return written;
}

std::string WrittenCondition(const Model& model, const Term& term)
{
    std::string text;
    for (const Factor& factor : term.TextFactors()) {
        if (!text.empty())
            text += " & ";
        text += FormatNumber(factor.lower, kWrittenDigits);
        text += factor.lowerInclusive ? " <= " : " < ";
        text += ColumnLabel(model, factor.column);
        text += factor.upperInclusive ? " <= " : " < ";
        text += FormatNumber(factor.upper, kWrittenDigits);
    }
    return text;
}

// Suppose an upper bound 5.1234567 is written 5.12346: a row with 5.123458 fails the exact bound
// but passes the written one, and lands in onlyWritten.
WrittenDifference DifferenceOfWritten(const Term& term, const TableView& table)
{
    WrittenDifference difference;
    const Term written = AsWritten(term);
    bool same = true;
    for (std::size_t f = 0; f < term.factors.size(); ++f)
        same = same && written.factors[f].lower == term.factors[f].lower &&
               written.factors[f].upper == term.factors[f].upper &&
               written.factors[f].lowerInclusive == term.factors[f].lowerInclusive &&
               written.factors[f].upperInclusive == term.factors[f].upperInclusive;
    // Equal bounds admit equal rows, so the table need not be scanned.
    if (same)
        return difference;
    for (int row = 0; row < table.rowCount; ++row) {
        const double* values = table.Row(row);
        const bool exact = term.Covers(values);
        if (written.Covers(values) != exact)
            (exact ? difference.onlyExact : difference.onlyWritten).push_back(row);
    }
    return difference;
}

}  // namespace torv
