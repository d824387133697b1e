#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace torv {

// The number of a table field or of the value field: leading white space is
// skipped, then the longest leading decimal number is taken (optional sign,
// digits with an optional point and fraction, optional exponent of e, E, d
// or D). No hexadecimal form and no names such as infinity: a text without
// a leading number gives 0, "12abc" gives 12. A number beyond the double
// range gives the largest double of its sign; one too small for the range
// gives 0.
double LeadingNumber(std::string_view text);

// Whether a text holds no leading number at all, so that LeadingNumber
// reads it as 0 although it does not say 0 ("?", "NA", "x7"; not "12abc").
bool HoldsNoNumber(std::string_view text);

// The integer of a field token after its first character, read as atoi
// reads: leading white space, an optional sign, the leading digits; 0 when
// there are none. A value beyond the int range is clamped to it.
int LeadingInteger(std::string_view text);

// The separators of table lines, field tokens and row lists.
inline constexpr std::string_view kSeparators = " ,\t\n;";

// Whether c is one of kSeparators: one look-up, as the reader asks it of every byte.
inline constexpr std::array<bool, 256> kSeparatorBytes = [] {
    std::array<bool, 256> bytes{};
    for (char c : kSeparators)
        bytes[static_cast<unsigned char>(c)] = true;
    return bytes;
}();
inline bool IsSeparator(char c) { return kSeparatorBytes[static_cast<unsigned char>(c)]; }

// White space as the C locale knows it: blank, tab, line feed, vertical
// tab, form feed and carriage return.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Calls take(piece) for every piece of text between separators, in order:
// the tokens of a target or mask field, the numbers of a row list.
template <typename Take>
void ForEachPiece(std::string_view text, Take take)
{
    std::size_t pos = text.find_first_not_of(kSeparators);
    while (pos != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(kSeparators, pos), text.size());
        take(text.substr(pos, end - pos));
        pos = text.find_first_not_of(kSeparators, end);
    }
}

}  // namespace torv
