/*
 * Reads numbers from the front of a text and reports no error: what holds no number is 0, what is
 * too large is clamped. LeadingNumber finds the end of the number itself, takes short whole
 * numbers directly and hands the rest to Converted, which asks DecimalOrder only when the library
 * finds the value out of range. HoldsNoNumber repeats the opening steps of LeadingNumber, so the
 * two must change together.
 */
#include "NumberRules.h"

#include <charconv>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace torv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

std::size_t SkipDigits(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

// The power of ten of the leading non-zero digit of an unsigned decimal
// number with an optional "e" or "E" exponent, saturated far beyond the
// double range.
long long DecimalOrder(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
            digits.remove_prefix(1);
        // Clamped at every digit, so an exponent of any length cannot overflow.
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 1000000LL);
        if (negative)
            exponent = -exponent;
    }
    // For 123.4 the point is at 3 and the first non-zero digit at 0, giving order 2; for 0.00123
    // they are at 1 and 4, giving -3.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return -1000000;
    const long long order = first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
    return order + exponent;
}

// The value of an unsigned decimal number; nothing when it is too small for
// the range, which gives 0 without a sign.
std::optional<double> Converted(std::string_view number)
{
    double value = 0.0;
    // from_chars accepts no leading plus, so callers pass the number without its sign.
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; a large decimal order is
        // an overflow, anything else an underflow.
        if (DecimalOrder(number) <= 0)
            return std::nullopt;
        // 1e400 has order 400 and ends here; 1e-400 has order -400 and has returned above.
        value = std::numeric_limits<double>::max();
    }
    return value;
}

}  // namespace

bool HoldsNoNumber(std::string_view text)
{
    std::size_t i = SkipSpace(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    return i >= text.size() || !IsDigit(text[i]);
}

double LeadingNumber(std::string_view text)
{
    std::size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t mantissa = i;
    std::uint64_t whole = 0;
    // A long run of digits wraps whole round, but its value is used only for up to 15 digits.
    for (; i < text.size() && IsDigit(text[i]); ++i)
        whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
    // A whole number of up to 15 digits is an exact double: the general
    // conversion would give the same value, only slower.
    bool exactWhole = i - mantissa <= 15;
    bool anyDigit = i > mantissa;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = i + 1;
        const std::size_t end = SkipDigits(text, fraction);
        // A point counts only with a digit on one side of it: 5. and .5 are numbers, a lone point
        // is not.
        if (anyDigit || end > fraction) {
            anyDigit = true;
            exactWhole = false;
            i = end;
        }
    }
    if (!anyDigit)
        return 0.0;
    // The exponent is taken only when digits follow it, so 12e+ reads as 12.
    std::size_t numberEnd = i;
    bool exponentD = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        const std::size_t end = SkipDigits(text, e);
        if (end > e) {
            exactWhole = false;
            exponentD = text[i] == 'd' || text[i] == 'D';
            numberEnd = end;
        }
    }

    std::optional<double> value;
    if (exactWhole) {
        value = static_cast<double>(whole);
    } else if (exponentD) {
        // from_chars knows no d exponent, so a copy gets an e in its place: in 1.5d3 that is index
        // 3.
        std::string number(text.substr(mantissa, numberEnd - mantissa));
        number[i - mantissa] = 'e';
        value = Converted(number);
    } else {
        value = Converted(text.substr(mantissa, numberEnd - mantissa));
    }
    // A number too small for the range loses its sign here, while a written -0 keeps it below.
    if (!value)
        return 0.0;
    return negative ? -*value : *value;
}

int LeadingInteger(std::string_view text)
{
    std::size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // One more than the largest int, which is the magnitude of the smallest: 9999999999 gives
    // 2147483647, and with a minus -2147483648. Clamping inside the loop keeps value far from
    // overflowing.
    const long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit)
            value = limit;
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min(value, limit - 1));
}

}  // namespace torv
