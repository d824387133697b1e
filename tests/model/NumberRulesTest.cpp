/*
 * Fixes how a number is read from the start of a text, as a double by LeadingNumber and as an int
 * by LeadingInteger. Tables of texts and expected values drive both, and plain tests cover
 * rounding and the sign of zero. In these cases reading stops at the first character that cannot
 * continue the number, a text without one gives 0, and a value out of range is held at the limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "core/model/NumberRules.h"

namespace torv {

namespace {

// The expected result for texts too large for a double, in place of infinity.
constexpr double kMax = std::numeric_limits<double>::max();

struct NumberCase {
    const char* text;
    double value;
};

// Test names stay on one line: control characters are shown as hex.
void PrintEscaped(const char* text, std::ostream* os)
{
    for (const char* p = text; *p; ++p) {
        // Plain char may be signed: a byte of 0x80 or more would then be negative and print as a
        // long run of f digits.
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte >= 0x7F)
            *os << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
        else
            *os << *p;
    }
}

void PrintTo(const NumberCase& c, std::ostream* os) { PrintEscaped(c.text, os); }

class LeadingNumberCases : public testing::TestWithParam<NumberCase> {};

// The range is judged on the whole value, not on the exponent alone. In 0.0000000001e310 the
// exponent is beyond a double's, yet the value is 1e300 and must be read exactly;
// 1000000000000e300 is 1e312 and gives kMax.
TEST_P(LeadingNumberCases, ReadsTheLongestLeadingDecimalNumber)
{
    const NumberCase& c = GetParam();
    const double got = LeadingNumber(c.text);
    // −0 equals 0 in this comparison, so the sign of a zero result is not checked here.
    EXPECT_EQ(got, c.value) << '"' << c.text << '"';
    EXPECT_FALSE(std::isnan(got) || std::isinf(got)) << '"' << c.text << '"';
}

// The letter d marks an exponent as e does: 1d2 is 100. A second point or exponent ends the
// number, so 1.5.5 gives 1.5 and 3e2e1 gives 300.
INSTANTIATE_TEST_SUITE_P(Forms, LeadingNumberCases,
                         testing::Values(NumberCase{"2.5e1", 25}, NumberCase{"1d2", 100}, NumberCase{"1D-2", 0.01},
                                         NumberCase{"3E+2", 300}, NumberCase{"-.5", -0.5}, NumberCase{"+7.", 7},
                                         NumberCase{"12abc", 12}, NumberCase{"0.1", 0.1},
                                         NumberCase{"  \t\n4", 4}, NumberCase{"\r\v\f5", 5},
                                         NumberCase{"1.5.5", 1.5}, NumberCase{"3e2e1", 300},
                                         NumberCase{"0000000000000000000000000001", 1}));

// Texts that are no number, or only begin like one.
INSTANTIATE_TEST_SUITE_P(NoNumber, LeadingNumberCases,
                         testing::Values(NumberCase{"", 0}, NumberCase{"abc", 0}, NumberCase{".", 0},
                                         NumberCase{"-", 0}, NumberCase{"+-3", 0}, NumberCase{"--3", 0},
                                         NumberCase{"1e", 1}, NumberCase{"1e+", 1}, NumberCase{"2d-x", 2},
                                         NumberCase{"0x10", 0}, NumberCase{"0x1p3", 0}, NumberCase{"nan", 0},
                                         NumberCase{"-nan", 0}, NumberCase{"inf", 0}, NumberCase{"-infinity", 0},
                                         NumberCase{".e5", 0}, NumberCase{"\x01" "5", 0}));

// Beyond the double range: overflow gives the largest double of its sign,
// underflow 0; the texts that reach the range's ends read normally.
INSTANTIATE_TEST_SUITE_P(Range, LeadingNumberCases,
                         testing::Values(NumberCase{"1e400", kMax}, NumberCase{"-1e400", -kMax},
                                         NumberCase{"1e99999999999999999999", kMax},
                                         NumberCase{"0.0000000001e310", 1e300},
                                         NumberCase{"1000000000000e300", kMax},
                                         NumberCase{"1e-400", 0}, NumberCase{"-1e-400", 0},
                                         NumberCase{"12345e-340", 0}, NumberCase{"1e-99999999999999999999", 0},
                                         NumberCase{"0e99999", 0}, NumberCase{"1.7976931348623157e308", kMax},
                                         NumberCase{"4.9406564584124654e-324", 4.9406564584124654e-324},
                                         NumberCase{"2.2250738585072014e-308", 2.2250738585072014e-308}));

TEST(LeadingNumber, ConvertsWithCorrectRoundingWhateverTheDigitCount)
{
    // 0.1 written with 400 more digits than a double holds.
    EXPECT_EQ(LeadingNumber("0.1" + std::string(400, '0') + "1"), 0.1);
    // Exactly halfway between 1 and the next double: ties go to even.
    EXPECT_EQ(LeadingNumber("1.00000000000000011102230246251565404236316680908203125"), 1.0);
    // The last digit is one higher than in the tie above, so the value lies just over halfway and
    // must round up. A reader that dropped the far digits would give 1.
    EXPECT_EQ(LeadingNumber("1.00000000000000011102230246251565404236316680908203126"), 1.0000000000000002);
}

TEST(LeadingNumber, WholeNumbersKeepTheirExactValueAndSign)
{
    EXPECT_EQ(LeadingNumber("999999999999999"), 999999999999999.0);
    EXPECT_EQ(LeadingNumber("-000123"), -123.0);
    // The sign bit has to be asked for, since −0 and 0 compare equal.
    EXPECT_TRUE(std::signbit(LeadingNumber("-0")));
    // 2^53 + 1 has no double; it rounds to the even neighbour.
    EXPECT_EQ(LeadingNumber("9007199254740993"), 9007199254740992.0);
}

struct IntegerCase {
    const char* text;
    int value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { PrintEscaped(c.text, os); }

class LeadingIntegerCases : public testing::TestWithParam<IntegerCase> {};

// Blanks and a sign may come first, then digits up to the first other character, so "3." gives 3
// and ".5" gives 0. Values beyond int are held at its limits, a case the C standard leaves
// undefined for atoi itself.
TEST_P(LeadingIntegerCases, ReadsAsAtoiReads)
{
    EXPECT_EQ(LeadingInteger(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// The smallest int is written as a subtraction because 2147483648 by itself does not fit an int.
INSTANTIATE_TEST_SUITE_P(Tokens, LeadingIntegerCases,
                         testing::Values(IntegerCase{"3.", 3}, IntegerCase{"12", 12}, IntegerCase{" 7", 7},
                                         IntegerCase{"-4", -4}, IntegerCase{"+5x", 5}, IntegerCase{"", 0},
                                         IntegerCase{"abc", 0}, IntegerCase{".5", 0}, IntegerCase{"2147483647", 2147483647},
                                         IntegerCase{"99999999999999999999", 2147483647},
                                         IntegerCase{"-99999999999999999999", -2147483647 - 1}));

}  // namespace

}  // namespace torv
