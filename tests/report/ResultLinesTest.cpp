/*
 * Checks the text lines built for the result files: long lines cut into pieces, a term's number
 * with its cover, and its conditions. The functions return strings, so the expected bytes are
 * compared directly, line ends included, without a run or a file.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/report/ResultLines.h"

namespace torv {

namespace {

// The pieces have to add up to length, since the test cuts its expected text by them.
struct WrapCase {
    std::size_t length;
    std::vector<std::size_t> pieces;  // lengths of the lines written, line ends not counted
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.length << " characters"; }

class WrapCases : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapCases, CutsAfterEveryEightiethCharacterCountingTheLineEnd)
{
    const WrapCase& c = GetParam();
    std::string text;
    // The alphabet repeats every 26 letters, which does not divide 80, so the second piece starts
    // with "c" and a shifted cut shows.
    for (std::size_t i = 0; i < c.length; ++i)
        text += static_cast<char>('a' + i % 26);

    std::string expected;
    std::size_t from = 0;
    for (std::size_t piece : c.pieces) {
        expected += text.substr(from, piece) + "\n";
        from += piece;
    }
    EXPECT_EQ(WrappedLine(text), expected) << c.length << " characters";
}

// A full last piece is followed by an empty line: 80 characters give pieces of 80 and 0, while 79
// give one line.
INSTANTIATE_TEST_SUITE_P(Lengths, WrapCases,
                         testing::Values(WrapCase{0, {0}}, WrapCase{79, {79}}, WrapCase{80, {80, 0}},
                                         WrapCase{81, {80, 1}}, WrapCase{159, {80, 79}}, WrapCase{160, {80, 80, 0}},
                                         WrapCase{250, {80, 80, 80, 10}}));

TEST(RankLine, GivesNumberAndCoverInPlainDigits)
{
    // Unlike the other two functions, RankLine adds no line end.
    EXPECT_EQ(RankLine(3, 12), "3;12");
    EXPECT_EQ(RankLine(1, 1), "1;1");
    EXPECT_EQ(RankLine(10000, 9999), "10000;9999");
}

struct ConditionCase {
    const char* name;
    Factor factor;
    std::string line;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class ConditionCases : public testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionCases, WritesTheNumbersAsTheTermTextDoesWithDecimalCommas)
{
    EXPECT_EQ(ConditionLines(3, {GetParam().factor}), GetParam().line + "\n");
}

TEST(ConditionLines, GiveOneLinePerFactorInTheirOrderAndNoneWithoutFactors)
{
    // A factor lists column, lower bound, whether that is included, upper bound, whether that is
    // included. The line puts the column in the middle.
    EXPECT_EQ(ConditionLines(12, {{2, 1.5, true, 2.7, false}, {1, 4.0, false, 7.0, false}}),
              "12,;1,5;\"<=\";2;\"<\";2,7\n12,;4,;\"<\";1;\"<\";7,\n");
    EXPECT_EQ(ConditionLines(1, {}), "");
}

// Numbers keep six significant digits, so 1234567 becomes 1,23457e+006 with a three-digit
// exponent, and 0.10000004 becomes 0,1.
INSTANTIATE_TEST_SUITE_P(
    Factors, ConditionCases,
    testing::Values(ConditionCase{"ClosedBelowOpenAbove", {2, 1.5, true, 2.7, false}, "3,;1,5;\"<=\";2;\"<\";2,7"},
                    ConditionCase{"WholeNumbersKeepTheirPoint", {4, 0.0, true, 12.0, true}, "3,;0,;\"<=\";4;\"<=\";12,"},
                    ConditionCase{"SixDigitsAndExponents",
                                  {123, -2.5e-7, false, 1234567.0, true},
                                  "3,;-2,5e-007;\"<\";123;\"<=\";1,23457e+006"},
                    ConditionCase{"RoundedToSixDigits", {1, 0.10000004, false, 0.125, false}, "3,;0,1;\"<\";1;\"<\";0,125"}),
    [](const testing::TestParamInfo<ConditionCase>& info) { return info.param.name; });

}  // namespace

}  // namespace torv
