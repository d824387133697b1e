#include "ResultLines.h"

#include <algorithm>

#include "core/model/FormatNumber.h"

namespace torv {

namespace {

constexpr std::size_t kLineWidth = 80;

std::vector<std::string_view> SplitAtBlanks(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::size_t pos = text.find_first_not_of(' ');
    while (pos != std::string_view::npos) {
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        tokens.push_back(text.substr(pos, end - pos));
        pos = text.find_first_not_of(' ', end);
    }
    return tokens;
}

std::string Quoted(std::string_view relation)
{
    // Appended piece by piece: g++ 12 gives a false -Wrestrict on "\"" + text at -O3.
    std::string quoted(1, '"');
    quoted += relation;
    quoted += '"';
    return quoted;
}

// A record is the term number, a blank and one factor: nine tokens
// "3." "(" "1.5" "<=" "X2" "<" "2.7" ")" "&". The well-formed terms give
// nothing else; a record with fewer tokens still gives its one line, its
// missing fields empty.
std::string ConditionLine(std::string_view record)
{
    std::vector<std::string_view> tokens = SplitAtBlanks(record);
    if (tokens.size() < 9)
        tokens.resize(9);
    const std::string_view variable = tokens[4].empty() ? tokens[4] : tokens[4].substr(1);
    std::string line = std::string(tokens[0]) + ";" + std::string(tokens[2]) + ";" + Quoted(tokens[3]) + ";" +
                       std::string(variable) + ";" + Quoted(tokens[5]) + ";" + std::string(tokens[6]);
    std::replace(line.begin(), line.end(), '.', ',');
    return line;
}

}  // namespace

std::string WrappedLine(std::string_view text)
{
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
    line[line.find('.')] = ';';
    line.pop_back();
    return line;
}

std::vector<std::string> ConditionLines(unsigned termNumber, std::string_view term)
{
    const std::string number = FormatNumber(termNumber, 32);
    std::vector<std::string> lines;
    std::size_t amp = term.find('&');
    while (amp != std::string_view::npos && amp > 0) {
        lines.push_back(ConditionLine(number + " " + std::string(term.substr(0, amp + 1))));
        term.remove_prefix(amp + 1);
        amp = term.find('&');
    }
    return lines;
}

}  // namespace torv
