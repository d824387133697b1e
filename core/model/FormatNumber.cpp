#include "FormatNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace torv {

namespace {

// The absolute value as 0.D x 10^E, D being at most 17 correctly rounded
// digits without leading zeros.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal ToDecimal(double magnitude)
{
    if (magnitude == 0.0)
        return {"0", 0};
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 16);
    const std::string_view text(buffer, result.ptr - buffer);  // d.dddddddddddddddde[+-]xx
    const auto e = text.find('e');
    Decimal decimal;
    decimal.digits += text[0];
    decimal.digits += text.substr(2, e - 2);
    decimal.exponent = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    return decimal;
}

// The first count digits of D, padded with zeros, rounded half up on the
// digit that follows. A carry out of the first digit gives a leading 1 (one
// digit more) and raises the exponent.
std::string RoundDigits(Decimal& decimal, int count)
{
    std::string kept = decimal.digits.substr(0, count);
    kept.resize(count, '0');
    if (static_cast<int>(decimal.digits.size()) > count && decimal.digits[count] >= '5') {
        int i = count - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            kept.insert(kept.begin(), '1');
            ++decimal.exponent;
        }
    }
    return kept;
}

std::string ExponentForm(Decimal decimal, int digits)
{
    std::string kept = RoundDigits(decimal, digits);
    kept.resize(digits);
    std::string text;
    text += kept[0];
    text += '.';
    text += kept.substr(1);
    const int shown = decimal.exponent - 1;
    const int magnitude = std::abs(shown);
    text += 'e';
    text += shown < 0 ? '-' : '+';
    text += static_cast<char>('0' + magnitude / 100 % 10);
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

std::string FixedForm(Decimal decimal, int digits)
{
    const int decimals = digits - decimal.exponent;  // fixed before any rounding
    const std::string kept = RoundDigits(decimal, digits);
    const int integerDigits = static_cast<int>(kept.size()) - decimals;
    std::string text = integerDigits > 0 ? kept.substr(0, integerDigits) : "0";
    if (decimals > 0) {
        text += '.';
        text += kept.substr(integerDigits);
    }
    return text;
}

void TrimTrailingZeros(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    const auto e = text.find('e');
    const std::size_t end = e == std::string::npos ? text.size() : e;
    std::size_t cut = end;
    while (text[cut - 1] == '0')
        --cut;
    text.erase(cut, end - cut);
}

}  // namespace

std::string FormatNumber(double value, int digits)
{
    if (digits < 1)
        digits = 1;
    if (std::isnan(value))
        return std::signbit(value) ? "-1.#IND" : "1.#QNAN";
    if (std::isinf(value))
        return value < 0 ? "-1.#INF" : "1.#INF";

    const Decimal decimal = ToDecimal(std::fabs(value));
    const int shown = decimal.exponent - 1;
    std::string text = shown < -1 || shown > digits - 1 ? ExponentForm(decimal, digits) : FixedForm(decimal, digits);
    TrimTrailingZeros(text);
    // Only a value below zero has a sign: −0 is not below 0, so it is «0.».
    return value < 0 ? "-" + text : text;
}

}  // namespace torv
