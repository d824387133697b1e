/*
 * Splits a header line into UTF-8 names, and judges whether a line that would be read as a row is
 * a header instead. Both work field by field with the shared separator test. The splitter settles
 * the encoding of the whole line first and scans for quotes and separators afterwards; the judge
 * works on the bytes as given and knows no quotes. Neither keeps state between calls.
 */
#include "HeaderLine.h"

#include <algorithm>

#include "Cp1251.h"
#include "NumberRules.h"

namespace torv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Tests the shape only: each lead byte must be followed by as many continuation bytes as its high
// bits promise. Plain ASCII and an empty text pass.
bool IsUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text fails here, so the loop below never reads past
        // it.
        if (length == 0 || i + length > text.size())
            return false;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// The field's leading part forms a number as the table reader reads one.
bool BeginsWithNumber(std::string_view field)
{
    // Blank, tab and line feed are separators and cannot occur in a field; these three are the
    // white space left over.
    std::size_t i = 0;
    while (i < field.size() && (field[i] == '\r' || field[i] == '\v' || field[i] == '\f'))
        ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        ++i;
    if (i < field.size() && field[i] == '.')
        ++i;
    return i < field.size() && IsDigit(field[i]);
}

std::string WithoutLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return std::string(line);
}

}  // namespace

std::vector<std::string> SplitHeaderNames(std::string_view raw)
{
    const std::string text = WithoutLineEnd(raw);
    const std::string line = IsUtf8(text) ? text : Utf8FromCp1251(text);
    std::vector<std::string> names;
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && IsSeparator(line[pos]))
            ++pos;
        if (pos == line.size())
            return names;
        std::string name;
        if (line[pos] == '"') {
            // A quoted name ends at the quote not doubled; whatever follows
            // up to the next separator belongs to it too.
            for (++pos; pos < line.size(); ++pos) {
                if (line[pos] != '"') {
                    name += line[pos];
                } else if (pos + 1 < line.size() && line[pos + 1] == '"') {
                    name += '"';
                    ++pos;
                } else {
                    ++pos;
                    break;
                }
            }
        }
        // A quote left open has taken the rest of the line by now. After a closed one, "a b"c
        // gives the name a bc, and "" alone gives an empty name, which is kept.
        while (pos < line.size() && !IsSeparator(line[pos]))
            name += line[pos++];
        names.push_back(std::move(name));
    }
}

bool LooksLikeHeader(std::string_view line)
{
    // Some letter (ASCII, or a byte of another script) makes a name; control
    // bytes alone do not.
    const auto isLetter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
    };
    bool anyName = false;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && IsSeparator(line[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && !IsSeparator(line[pos]))
            ++pos;
        if (pos == start)
            break;
        const std::string_view field = line.substr(start, pos - start);
        // One number settles it: x1 -.5 is a row, although x1 alone would pass.
        if (BeginsWithNumber(field))
            return false;
        anyName = anyName || std::any_of(field.begin(), field.end(), isLetter);
    }
    return anyName;
}

}  // namespace torv
