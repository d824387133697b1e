/*
 * Builds the lines of the result files as plain strings, without touching a file. The number texts
 * from FormatNumber end in a point when whole, and the functions here rely on that point, turning
 * it into a separator or a comma or cutting it off.
 */
#include "ResultLines.h"

#include <algorithm>

#include "core/model/FormatNumber.h"

namespace torv {

namespace {

constexpr std::size_t kLineWidth = 80;

// A relation between double quotes, as RImp.txt writes it.
const char* QuotedRelation(bool inclusive) { return inclusive ? "\"<=\"" : "\"<\""; }

}  // namespace

std::string WrappedLine(std::string_view text)
{
    // The line end is added before measuring, so it takes part in the cut: 80 characters make 81,
    // and the second line holds only the line end.
    std::string rest = std::string(text) + "\n";
    if (rest.size() <= kLineWidth)
        return rest;
    std::string wrapped;
    while (rest.size() > kLineWidth) {
        wrapped.append(rest, 0, kLineWidth);
        wrapped += '\n';
        rest.erase(0, kLineWidth);
    }
    return wrapped + rest;
}

std::string RankLine(unsigned termNumber, unsigned cover)
{
    std::string line = FormatNumber(termNumber, 32) + FormatNumber(cover, 32);
    // For term 3 with cover 12, "3.12." becomes "3;12." here, and dropping the last point leaves
    // "3;12".
    line[line.find('.')] = ';';
    line.pop_back();
    return line;
}

std::string ConditionLines(unsigned termNumber, const std::vector<Factor>& factors)
{
    const std::string number = FormatNumber(termNumber, 32) + ";";
    std::string lines;
    for (const Factor& factor : factors) {
        lines += number;
        lines += FormatNumber(factor.lower, 6);
        lines += ';';
        lines += QuotedRelation(factor.lowerInclusive);
        lines += ';';
        lines += std::to_string(factor.column);
        lines += ';';
        lines += QuotedRelation(factor.upperInclusive);
        lines += ';';
        lines += FormatNumber(factor.upper, 6);
        lines += '\n';
    }
    // Done once over all lines, so the point after the term number turns into a comma as well.
    std::replace(lines.begin(), lines.end(), '.', ',');
    return lines;
}

}  // namespace torv
