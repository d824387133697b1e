#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/Model.h"

namespace torv {

// The texts of the result files, with "\n" as the line end (the result file
// writes it as CR LF).

// A term or row line of Torv.txt: the text with its line end, cut after
// every 80th character, the line end counting as one character. So 79
// characters stay one line and 80 give a full line and an empty one.
std::string WrappedLine(std::string_view text);

// The ZnW.txt line of a reported term: its number and its cover in plain
// digits, "3;12".
std::string RankLine(unsigned termNumber, unsigned cover);

// The RImp.txt lines of a reported term, one per factor, each with its
// line end: term number, lower bound, quoted relation, column number,
// quoted relation, upper bound, the numbers as the term's text writes them,
// joined by ";" and with decimal commas, as «3,;1,5;"<=";2;"<";2,7».
std::string ConditionLines(unsigned termNumber, const std::vector<Factor>& factors);

}  // namespace torv
