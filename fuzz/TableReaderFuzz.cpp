// The table reader on arbitrary bytes: it must keep within the fixed
// capacities, cut the text exactly into its pieces, tell whether pieces were
// dropped, read every field as the C library reads the same number, and
// give exactly what the first, plain reader gives.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "core/model/NumberRules.h"
#include "core/model/TableReader.h"
#include "tests/support/PlainTableReader.h"
#include "FuzzProperty.h"

using namespace torv;

namespace {

// The file of one input, in memory; reopened through its /proc path.
struct MemoryFile {
    MemoryFile() : fd(memfd_create("table", 0)), path("/proc/self/fd/" + std::to_string(fd)) {}
    void Fill(const std::uint8_t* data, std::size_t size) const
    {
        Require(ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == static_cast<ssize_t>(size), "memory file");
    }
    int fd;
    std::string path;
};

// What strtod makes of a field, mapped to the table's rules: "d" is an
// exponent too, there is no hexadecimal form and no infinity or nan name,
// overflow gives the largest double and underflow 0.
double ExpectedNumber(std::string_view field)
{
    std::string text(field);
    std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string::npos)
        return 0;
    if (text[start] == '+' || text[start] == '-')
        ++start;
    if (start < text.size() && !(std::isdigit(static_cast<unsigned char>(text[start])) || text[start] == '.'))
        return 0;  // infinity, nan
    if (text.compare(start, 2, "0x") == 0 || text.compare(start, 2, "0X") == 0)
        return 0;  // the leading "0" only
    for (char& c : text)
        if (c == 'd' || c == 'D')
            c = 'e';
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(value))
        return std::copysign(std::numeric_limits<double>::max(), value);
    return value == 0 ? 0.0 : value;
}

std::string CrLfToLf(const std::uint8_t* data, std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        if (!(data[i] == '\r' && i + 1 < size && data[i + 1] == '\n'))
            text += static_cast<char>(data[i]);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const MemoryFile file;
    static const auto work = std::make_unique<WorkState>();
    static const auto plainWork = std::make_unique<WorkState>();
    file.Fill(data, size);

    const TableRead read = ReadTableLines(*work, file.path, file.path);
    Require(read.opened, "the file opens");
    const auto& lines = work->g_fileLines;
    Require(lines.size() <= static_cast<std::size_t>(kMaxRows), "at most 10,000 lines");
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        Require(!line.empty() && line.size() <= kMaxPieceLength, "a piece of 1 to 999 characters");
        Require(line.back() == '\n' || line.size() == kMaxPieceLength || i + 1 == lines.size(),
                "a piece ends at a line feed, at 999 characters or at the end");
        Require(line.find('\n') == line.size() - 1 || line.find('\n') == std::string::npos, "one line feed at most");
        joined += line;
    }
    const std::string text = CrLfToLf(data, size);
    if (lines.size() < static_cast<std::size_t>(kMaxRows))
        Require(joined == text, "the pieces are the whole text");
    else
        Require(text.compare(0, joined.size(), joined) == 0, "the pieces are the start of the text");
    Require(read.linesDropped == (joined.size() < text.size()), "dropped exactly when text is left over");
    std::string reason;
    Require(plain::ReadTableLines(*plainWork, file.path, reason) && plainWork->g_fileLines == lines,
            "the plain reader's pieces");

    // The chunks of lines taken last first: the table must not depend on
    // the order threads take them in.
    const ParsedTable parsed = ParseTableLines(*work, [](int count, const std::function<void(int)>& chunk) {
        for (int i = count; i-- > 0;)
            chunk(i);
    });
    const ParsedTable plainParsed = plain::ParseTableLines(*plainWork);
    Require(parsed.completed == plainParsed.completed && parsed.tooLongLine == plainParsed.tooLongLine &&
                parsed.listLines == plainParsed.listLines && work->g_rowCount == plainWork->g_rowCount &&
                work->g_colCount == plainWork->g_colCount,
            "the plain reader's table");
    for (int row = 0; row < work->g_rowCount; ++row)
        Require(std::memcmp(work->g_table[row].data(), plainWork->g_table[row].data(),
                            sizeof(double) * static_cast<std::size_t>(work->g_colCount)) == 0,
                "the plain reader's cells, bit for bit");
    Require(work->g_rowCount >= 0 && work->g_rowCount <= kMaxRows, "row count within capacity");
    Require(work->g_colCount >= 0 && work->g_colCount <= kMaxCols, "column count within capacity");
    if (parsed.completed) {
        Require(work->g_rowCount == static_cast<int>(lines.size()), "one row per line");
        Require(parsed.listLines.size() == static_cast<std::size_t>(work->g_colCount), "one list line per column");
        for (int col = 0; col < work->g_colCount; ++col)
            Require(parsed.listLines[col].rfind("X" + std::to_string(col + 1) + ";  ->", 0) == 0, "list line");
    } else {
        Require(parsed.listLines.empty() && work->g_colCount == kMaxCols, "a stopped parse lists nothing");
    }

    // Every stored cell is the C library's reading of its field.
    for (int row = 0; row < work->g_rowCount; ++row) {
        const std::string_view line = lines[row];
        int col = 0;
        std::size_t pos = line.find_first_not_of(kSeparators);
        while (pos != std::string::npos && col < kMaxCols) {
            const std::size_t end = std::min(line.find_first_of(kSeparators, pos), line.size());
            const double cell = work->g_table[row][col];
            Require(std::isfinite(cell), "a finite cell");
            Require(cell == ExpectedNumber(std::string_view(line).substr(pos, end - pos)), "the field's number");
            ++col;
            pos = line.find_first_not_of(kSeparators, end);
        }
    }
    return 0;
}
