/*
 * Pins the exact text FormatNumber gives for a double and a digit count. Tables of cases run
 * through one parameterised test, and two plain tests cover whole numbers up to a million and the
 * length of the text. In these cases a whole part that fills the digit count loses its point,
 * while a value too large for the count, or below 0.1, takes an exponent of three digits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "core/model/FormatNumber.h"

namespace torv {

namespace {

struct Case {
    double value;
    // Decides the form as well as the precision: 1e17 takes an exponent with 17 digits but is
    // written out with 32. Asking for 32 still gives no more than 17 significant digits, as in
    // 0.10000000000000001.
    int digits;
    const char* text;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.text << " (" << c.digits << " digits)"; }

class FormatNumberCases : public testing::TestWithParam<Case> {};

// Comparing texts lets NaN and −0 be tested like other values: as doubles, NaN would not equal
// itself and −0 would equal 0.
TEST_P(FormatNumberCases, GivesTheSystemsText)
{
    const Case& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.digits), c.text) << c.value << " with " << c.digits << " digits";
}

INSTANTIATE_TEST_SUITE_P(ThirtyTwoDigits, FormatNumberCases,
                         testing::Values(Case{1, 32, "1."}, Case{0, 32, "0."}, Case{25, 32, "25."},
                                         Case{2.5, 32, "2.5"}, Case{-3, 32, "-3."}, Case{10000, 32, "10000."},
                                         Case{0.1, 32, "0.10000000000000001"},
                                         Case{0.05, 32, "5.0000000000000003e-002"}, Case{1e40, 32, "1.e+040"},
                                         Case{7, 32, "7."}, Case{10000, 32, "10000."},
                                         Case{5.1, 32, "5.0999999999999996"}));

// 123456 fills the six digits and loses its point; 1234567 needs seven and takes an exponent. At
// the low end 0.5 is written out, but 0.05 becomes 5.e-002, keeping its point though nothing
// follows it.
INSTANTIATE_TEST_SUITE_P(SixDigits, FormatNumberCases,
                         testing::Values(Case{0, 6, "0."}, Case{3, 6, "3."}, Case{2.5, 6, "2.5"},
                                         Case{-1.25, 6, "-1.25"}, Case{12.3456789, 6, "12.3457"},
                                         Case{1234.5678, 6, "1234.57"}, Case{123456, 6, "123456"},
                                         Case{1234567, 6, "1.23457e+006"}, Case{0.5, 6, "0.5"},
                                         Case{0.05, 6, "5.e-002"}));

// Rounding carries out of the first digit in both forms.
INSTANTIATE_TEST_SUITE_P(Carries, FormatNumberCases,
                         testing::Values(Case{999999.7, 6, "1000000"}, Case{0.99999999, 6, "1."},
                                         Case{9999995, 6, "1.e+007"}, Case{9.9999996, 6, "10."},
                                         Case{0.0999999999, 6, "1.e-001"}, Case{1e-300, 6, "1.e-300"},
                                         Case{-2.5e-7, 6, "-2.5e-007"}, Case{1.7976931348623157e308, 32,
                                                                              "1.7976931348623157e+308"}));

// The ends of the double range and of the digit count.
INSTANTIATE_TEST_SUITE_P(Limits, FormatNumberCases,
                         testing::Values(Case{4.9406564584124654e-324, 32, "4.9406564584124654e-324"},
                                         Case{-2.2250738585072014e-308, 6, "-2.22507e-308"},
                                         Case{0.3, 32, "0.29999999999999999"}, Case{9.6, 1, "10"},
                                         Case{0.96, 1, "1."}, Case{0.04, 1, "4.e-002"}, Case{5, 1, "5"},
                                         Case{1e17, 17, "1.e+017"}, Case{99999999999999999.0, 32, "100000000000000000."}));

// Only a value below zero gets a sign; −0 is not below 0. A NaN keeps the
// text of its sign bit.
INSTANTIATE_TEST_SUITE_P(Signs, FormatNumberCases,
                         testing::Values(Case{-0.0, 32, "0."}, Case{-0.0, 6, "0."}, Case{-0.0, 7, "0."},
                                         Case{-0.0, 1, "0."}, Case{-4.9406564584124654e-324, 6, "-4.94066e-324"},
                                         Case{-std::nan(""), 6, "-1.#IND"}));

TEST(FormatNumber, SevenDigitsKeepThePointOnEveryWholeNumberBelowAMillion)
{
    for (int n = 0; n <= 999999; ++n)
        ASSERT_EQ(FormatNumber(n, 7), std::to_string(n) + ".");
    EXPECT_EQ(FormatNumber(1000000, 7), "1000000");
}

TEST(FormatNumber, NeverLongerThanTheDigitsAndSeven)
{
    // Seven covers the sign, the point, the e, the exponent's sign and its three digits. With 6
    // digits the first value becomes -1.23457e-300, 13 characters, which just reaches the limit.
    for (double v : {-1.2345678901234567e-300, -9.87654321e123, 0.012345678901234567, 123456789.123})
        for (int n : {1, 6, 7, 17, 32})
            EXPECT_LE(FormatNumber(v, n).size(), static_cast<std::size_t>(n + 7)) << v << " " << n;
}

}  // namespace

}  // namespace torv
