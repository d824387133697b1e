/*
 * Turns a table file into numbers in two steps that share the WorkState: ReadTableLines cuts the
 * bytes into pieces in g_fileLines, then ParseTableLines splits each piece into fields and fills
 * g_table, g_rowCount and g_colCount. The second step takes whatever pieces are there, so the
 * first must have succeeded before it. LeadingNumber converts each field and reports no failure:
 * text without a number gives 0, and a value too large is clamped.
 */
#include "PlainTableReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>



namespace torv::plain {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Unlike in IsSpace, '\r', '\v' and '\f' do not separate: they stay in the field, so one holding a
// lone '\r' counts as a column with value 0.
bool IsPlainSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == ';'; }

std::size_t SkipSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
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
// number with an optional "e" exponent, saturated far beyond the double range.
long long DecimalOrder(std::string_view number)
{
    const std::size_t e = number.find('e');
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
            digits.remove_prefix(1);
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 1000000LL);
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return -1000000;
    // "250" has no point, so point is its size 3 and the order is 2; "0.001" has its point at 1
    // and its first non-zero digit at 4, so the order is -3.
    const long long order = first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
    return order + exponent;
}

}  // namespace

// For " -2.5D1x" the sign is set aside, number becomes "2.5e1" and the result is -25; the trailing
// x is ignored.
double LeadingNumber(std::string_view text)
{
    std::size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t mantissa = i;
    i = SkipDigits(text, i);
    bool anyDigit = i > mantissa;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = i + 1;
        const std::size_t end = SkipDigits(text, fraction);
        // A point needs a digit on at least one side: "5." and ".5" count, a lone "." does not.
        if (anyDigit || end > fraction) {
            anyDigit = true;
            i = end;
        }
    }
    if (!anyDigit)
        return 0.0;
    std::string number(text.substr(mantissa, i - mantissa));
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        const std::size_t end = SkipDigits(text, e);
        // An exponent letter with no digits after it is left out, so "3e+" reads as 3.
        if (end > e) {
            number += 'e';
            number += text.substr(i + 1, end - i - 1);
        }
    }

    // A whole number of up to 15 digits is an exact double: the general
    // conversion would give the same value, only slower.
    if (number.size() <= 15 && std::all_of(number.begin(), number.end(), IsDigit)) {
        std::int64_t whole = 0;
        for (char c : number)
            whole = whole * 10 + (c - '0');
        const double exact = static_cast<double>(whole);
        return negative ? -exact : exact;
    }

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; a large decimal order is
        // an overflow, anything else an underflow.
        if (DecimalOrder(number) <= 0)
            return 0.0;
        // Clamps to the largest finite double, so "-1e400", of order 400, gives its negative
        // rather than an infinity.
        value = std::numeric_limits<double>::max();
    }
    return negative ? -value : value;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Cuts the translated text into pieces as it arrives.
class PieceCutter {
public:
    explicit PieceCutter(FileLines& lines) : m_lines(lines) {}

    bool Full() const { return m_lines.size() >= static_cast<std::size_t>(kMaxRows); }

    void Put(char c)
    {
        // A '\r' is held until the next byte shows whether it belongs to a line end: "a\r\n"
        // becomes "a\n", while a '\r' before anything else is kept. The flag outlasts one buffer,
        // so a pair split between two reads still joins.
        if (m_pendingCr) {
            m_pendingCr = false;
            if (c != '\n')
                Emit('\r');
        }
        if (c == '\r')
            m_pendingCr = true;
        else
            Emit(c);
    }

    // To be called after the last byte: it releases a held '\r' and stores a last line that has no
    // newline.
    void Finish()
    {
        if (m_pendingCr)
            Emit('\r');
        m_pendingCr = false;
        if (!m_piece.empty())
            EndPiece();
    }

private:
    void Emit(char c)
    {
        m_piece += c;
        // A line longer than kMaxPieceLength is spread over several pieces, and ParseTableLines
        // makes each a row of its own.
        if (c == '\n' || m_piece.size() == kMaxPieceLength)
            EndPiece();
    }

    void EndPiece()
    {
        // Past kMaxRows pieces the text is dropped, yet m_piece is still cleared so that it cannot
        // grow.
        if (!Full())
            m_lines.push_back(m_piece);
        m_piece.clear();
    }

    FileLines& m_lines;
    std::string m_piece;
    bool m_pendingCr = false;
};

}  // namespace

bool ReadTableLines(WorkState& work, const std::string& path, std::string& reason)
{
    FilePtr file(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"));
    if (!file) {
        reason = "cannot open " + path;
        return false;
    }
    // Cleared only once the file is open, so a failed open leaves the earlier pieces in place.
    work.g_fileLines.clear();
    PieceCutter cutter(work.g_fileLines);
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (!cutter.Full())
            for (std::size_t i = 0; i < got; ++i)
                cutter.Put(buffer[i]);
        // A file of exactly 65536 bytes fills the buffer once and needs a second read, which
        // returns 0, to end the loop.
        if (got < buffer.size())
            break;
    }
    cutter.Finish();
    return true;
}

ParsedTable ParseTableLines(WorkState& work)
{
    ParsedTable parsed;
    int row = 0;
    work.g_colCount = 0;
    // Every row at the full width, as the table was first laid out.
    work.g_table.SetStride(kMaxCols);
    for (std::size_t i = 0; i < work.g_fileLines.size(); ++i) {
        const std::string_view line = work.g_fileLines[i];
        const auto cells = work.g_table[row];
        int col = 0;
        const std::size_t length = line.size();
        for (std::size_t pos = 0;; ) {
            while (pos < length && IsPlainSeparator(line[pos]))
                ++pos;
            if (pos == length)
                break;
            std::size_t end = pos;
            while (end < length && !IsPlainSeparator(line[end]))
                ++end;
            // A field past the last column stops the parse: only the rows before this one count,
            // the list lines stay empty, and tooLongLine numbers the piece from 1.
            if (col == kMaxCols) {
                work.g_rowCount = row;
                work.g_colCount = kMaxCols;
                parsed.completed = false;
                parsed.tooLongLine = row + 1;
                return parsed;
            }
            cells[col++] = LeadingNumber(line.substr(pos, end - pos));
            pos = end;
        }
        // A short row reads 0 where it supplies no field, whatever an
        // earlier table left there.
        std::fill(cells.begin() + col, cells.end(), 0.0);
        // Each row overwrites the count, so the last one decides how many columns are listed
        // below.
        work.g_colCount = col;
        ++row;
    }
    work.g_rowCount = row;
    // With no rows g_colCount is still 0, so row 0 is not read.
    for (int col = 0; col < work.g_colCount; ++col)
        parsed.listLines.push_back(VariablesListLine(col, work.g_table[0][col]));
    return parsed;
}

std::vector<std::string> PieceTexts(const FileLines& lines)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < lines.size(); ++i)
        texts.emplace_back(lines[i]);
    return texts;
}

}  // namespace torv::plain
