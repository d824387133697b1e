#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/report/ResultLines.h"

namespace torv {

namespace {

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

INSTANTIATE_TEST_SUITE_P(Lengths, WrapCases,
                         testing::Values(WrapCase{0, {0}}, WrapCase{79, {79}}, WrapCase{80, {80, 0}},
                                         WrapCase{81, {80, 1}}, WrapCase{159, {80, 79}}, WrapCase{160, {80, 80, 0}},
                                         WrapCase{250, {80, 80, 80, 10}}));

TEST(RankLine, GivesNumberAndCoverInPlainDigits)
{
    EXPECT_EQ(RankLine(3, 12), "3;12");
    EXPECT_EQ(RankLine(1, 1), "1;1");
    EXPECT_EQ(RankLine(10000, 9999), "10000;9999");
}

struct ConditionCase {
    const char* name;
    std::string term;
    std::vector<std::string> lines;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class ConditionCases : public testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionCases, GivesOneLinePerFactorWithDecimalCommas)
{
    EXPECT_EQ(ConditionLines(3, GetParam().term), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Terms, ConditionCases,
    testing::Values(
        ConditionCase{"TwoFactors",
                      "( 1.5 <= X2 < 2.7 )  &  ( 0. <= X4 <= 12. )  &",
                      {"3,;1,5;\"<=\";2;\"<\";2,7", "3,;0,;\"<=\";4;\"<=\";12,"}},
        ConditionCase{"ExponentsAndSigns",
                      "( -2.5e-007 < X123 <= 1.23457e+006 )  &",
                      {"3,;-2,5e-007;\"<\";123;\"<=\";1,23457e+006"}},
        ConditionCase{"TextAfterTheLastAmpersandDropped", "( 4. < X1 < 7. )  &  ", {"3,;4,;\"<\";1;\"<\";7,"}},
        ConditionCase{"EmptyTermGivesNoLine", "", {}},
        ConditionCase{"NoAmpersandGivesNoLine", "( 4. < X1 < 7. )", {}},
        ConditionCase{"AmpersandFirstGivesNoLine", "&  ( 4. < X1 < 7. )  &", {}},
        ConditionCase{"ShortRecordGivesItsTokensByPosition", "( 4. < X1 &", {"3,;4,;\"<\";1;\"&\";"}}),
    [](const testing::TestParamInfo<ConditionCase>& info) { return info.param.name; });

}  // namespace

}  // namespace torv
