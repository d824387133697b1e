/*
 * Builds the readable column labels and term conditions, the conditions taking their column names
 * from the labels.
 */
#include "ColumnLabel.h"

#include <charconv>

namespace torv {

std::string ColumnLabel(const Model& model, int column)
{
    // Column 1 reads columnNames[0]; a number outside the names, such as 0, falls through to the X
    // form and gives "X0".
    if (column >= 1 && column <= static_cast<int>(model.columnNames.size()))
        return model.columnNames[column - 1];
    // Appended piece by piece: g++ 12 gives a false -Wrestrict on "X" + text when optimising.
    std::string label = "X";
    label += std::to_string(column);
    return label;
}

namespace {

std::string Shortest(double value)
{
    char text[32];
    // Without a precision to_chars writes the shortest digits that read back to the same double.
    // It adds no terminating zero, so the string is cut at the returned end.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

std::string TermCondition(const Model& model, const Term& term)
{
    std::string text;
    for (const Factor& factor : term.factors) {
        if (!text.empty())
            text += " & ";
        text += Shortest(factor.lower);
        text += factor.lowerInclusive ? " <= " : " < ";
        text += ColumnLabel(model, factor.column);
        text += factor.upperInclusive ? " <= " : " < ";
        text += Shortest(factor.upper);
    }
    return text;
}

}  // namespace torv
