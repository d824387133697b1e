// The number text on arbitrary doubles and digit counts: it keeps to its
// length, keeps its point, and reads back as the value rounded to 17
// significant digits and then, half up, to the digits asked for.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/model/FormatNumber.h"

using namespace torv;

namespace {

void Require(bool condition, const char* what, double value, int digits, const std::string& text)
{
    if (!condition) {
        std::fprintf(stderr, "property broken: %s (%.17g, %d digits: \"%s\")\n", what, value, digits, text.c_str());
        std::abort();
    }
}

// The magnitude rounded by the C library to 17 significant digits, then
// half up to kept digits: the number the text must denote.
double Expected(double magnitude, int kept)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.16e", magnitude);  // d.dddddddddddddddde+xx
    std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 16);
    int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    if (kept < 17) {
        const bool up = digits[kept] >= '5';
        digits.resize(kept);
        if (up) {
            int i = kept - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++exponent;
            } else {
                ++digits[i];
            }
        }
    }
    const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(double) + 1)
        return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const int digits = 1 + data[sizeof value] % 40;
    const std::string text = FormatNumber(value, digits);
    if (!std::isfinite(value))
        return 0;

    Require(text.size() <= static_cast<std::size_t>(digits) + 7, "at most digits + 7 characters", value, digits, text);
    Require(text.find_first_not_of("0123456789.e+-") == std::string::npos, "digits, point, sign, exponent only",
            value, digits, text);
    const std::size_t point = text.find('.');
    if (point == std::string::npos) {
        // Only the fixed form whose digits are all whole has no point.
        const std::string whole = text[0] == '-' ? text.substr(1) : text;
        Require(whole.find_first_not_of("0123456789") == std::string::npos &&
                    (whole.size() == static_cast<std::size_t>(digits) ||
                     whole.size() == static_cast<std::size_t>(digits) + 1),
                "no point only on a number of exactly its digits", value, digits, text);
    }
    const std::size_t e = text.find('e');
    if (e != std::string::npos) {
        Require(e + 5 == text.size() && (text[e + 1] == '+' || text[e + 1] == '-'), "a signed three-digit exponent",
                value, digits, text);
        Require(point != std::string::npos && point < e, "a point before the exponent", value, digits, text);
    }
    // Only a value below zero has a sign; −0 is "0.".
    Require((value < 0) == (text[0] == '-'), "the sign", value, digits, text);

    const double read = std::strtod(text.c_str(), nullptr);
    const double magnitude = std::fabs(value);
    const double expected = magnitude == 0 ? 0 : Expected(magnitude, digits < 17 ? digits : 17);
    Require(std::fabs(read) == expected, "reads back as the value rounded by the rules", value, digits, text);
    if (digits >= 17)
        Require(read == value, "17 digits give the value back", value, digits, text);
    return 0;
}
