#include "TableReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>

#include "Cp1251.h"
#include "FileError.h"
#include "FormatNumber.h"
#include "NumberRules.h"

namespace torv {

namespace {

constexpr std::size_t kReasonLimit = 255;

std::string OpenFailureReason(const std::string& shownPath, int error)
{
    const std::string name = Utf8FromCp1251(shownPath);
    std::string reason;
    switch (error) {
    case ENOENT:
        reason = "файл «" + name + "» не найден.";
        break;
    case EACCES:
        reason = "нет доступа к файлу «" + name + "».";
        break;
    case ENODEV:
        reason = "«" + name + "» является устройством, а не файлом.";
        break;
    case EISDIR:
        reason = "«" + name + "» является каталогом, а не файлом.";
        break;
    default:
        reason = "файл «" + name + "» не удалось открыть (код " + std::to_string(error) + ").";
        break;
    }
    std::string text = Cp1251FromUtf8(reason);
    if (text.size() > kReasonLimit)
        text.resize(kReasonLimit);
    return text;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Takes the file's text into the blocks of lines as it arrives: CR LF
// becomes LF in place, and the pieces are cut from the text so converted.
// The last block holds the converted text, then a carriage return whose
// next byte has not arrived, then the bytes just read; a piece not ended
// when the block is full goes on in a new one.
class PieceCutter {
public:
    PieceCutter(FileLines& lines, int maxLines) : m_lines(lines), m_maxLines(static_cast<std::size_t>(maxLines)) {}

    bool Full() const { return m_lines.size() >= m_maxLines; }

    // Where the next bytes read go, until the next Take.
    std::span<char> Room()
    {
        if (m_raw == m_block.size()) {
            m_block = m_lines.NewBlock({m_block.data() + m_cut, m_raw - m_cut});
            m_converted -= m_cut;
            m_raw -= m_cut;
            m_cut = 0;
        }
        return m_block.subspan(m_raw);
    }

    // Takes `got` bytes written to the room, of which the first `skipped`
    // are not text, and cuts what they complete until the table is full.
    void Take(std::size_t skipped, std::size_t got)
    {
        char* const block = m_block.data();
        const std::size_t end = m_raw + got;
        std::size_t from = skipped > 0 ? m_raw + skipped : m_converted;
        std::size_t to = m_converted;
        while (from < end) {
            const void* cr = std::memchr(block + from, '\r', end - from);
            const std::size_t run = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - block) - from : end - from;
            if (to != from)
                std::memmove(block + to, block + from, run);
            to += run;
            from += run;
            if (from + 1 >= end)
                break;
            // A CR LF loses its CR; a lone CR is an ordinary byte.
            const bool lineEnd = block[from + 1] == '\n';
            block[to++] = lineEnd ? '\n' : '\r';
            from += lineEnd ? 2 : 1;
        }
        if (from < end)
            block[to] = '\r';
        m_converted = to;
        m_raw = to + (end - from);
        Cut(false);
    }

    // Whether bytes are left after the last piece.
    bool Leftover() const { return m_raw > m_cut; }

    void Finish()
    {
        if (Full())
            return;
        m_converted = m_raw;
        Cut(true);
    }

private:
    void Cut(bool atEnd)
    {
        const char* const block = m_block.data();
        while (!Full() && m_cut < m_converted) {
            const std::size_t limit = std::min(m_converted - m_cut, kMaxPieceLength);
            const void* lineFeed = std::memchr(block + m_cut, '\n', limit);
            const std::size_t end = lineFeed ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - block) + 1
                                    : limit == kMaxPieceLength || atEnd ? m_cut + limit
                                                                        : m_cut;
            if (end == m_cut)
                return;
            m_lines.AddPiece({block + m_cut, end - m_cut});
            m_cut = end;
        }
    }

    FileLines& m_lines;
    std::size_t m_maxLines;
    std::span<char> m_block;
    std::size_t m_converted = 0;
    std::size_t m_raw = 0;
    std::size_t m_cut = 0;
};

// read(2) again when a signal breaks it off.
ssize_t ReadBlock(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

[[noreturn]] void ThrowReadError(const std::string& shownPath)
{
    throw FileError(Cp1251FromUtf8("Ошибка чтения файла «" + Utf8FromCp1251(shownPath) + "»."));
}

}  // namespace

TableRead ReadTableLines(WorkState& work, const std::string& path, const std::string& shownPath, std::string* headerLine)
{
    TableRead read;
    // The path goes to the kernel exactly as given: a ".." after a symbolic
    // link, or a relative path below a folder deeper than any absolute path
    // may be, means what it means to every other program.
    const FileDescriptor file(path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        read.reason = OpenFailureReason(shownPath, path.empty() ? ENOENT : errno);
        return read;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        ThrowReadError(shownPath);
    if (S_ISDIR(status.st_mode)) {
        read.reason = OpenFailureReason(shownPath, EISDIR);
        return read;
    }
    read.opened = true;

    work.g_fileLines.clear();
    PieceCutter cutter(work.g_fileLines, work.g_maxRows);
    bool inHeader = headerLine != nullptr;
    if (inHeader)
        headerLine->clear();
    for (;;) {
        const std::span<char> buffer = cutter.Room();
        const ssize_t got = ReadBlock(file.Get(), buffer.data(), buffer.size());
        if (got < 0)
            ThrowReadError(shownPath);
        if (got == 0)
            break;
        const char* const data = buffer.data();
        const std::size_t size = static_cast<std::size_t>(got);
        std::size_t skipped = 0;
        if (inHeader) {
            const char* const lineEnd = static_cast<const char*>(std::memchr(data, '\n', size));
            const std::size_t length = lineEnd ? static_cast<std::size_t>(lineEnd - data) : size;
            headerLine->append(data, std::min(length, kMaxHeaderLength - headerLine->size()));
            inHeader = lineEnd == nullptr;
            skipped = lineEnd ? length + 1 : size;
        }
        cutter.Take(skipped, size);
        if (cutter.Full()) {
            // Nothing more can change the table; one byte more tells whether lines are dropped.
            char next = 0;
            read.linesDropped = cutter.Leftover() || ReadBlock(file.Get(), &next, 1) > 0;
            break;
        }
    }
    cutter.Finish();
    if (headerLine && !headerLine->empty() && headerLine->back() == '\r')
        headerLine->pop_back();
    return read;
}

std::string VariablesListLine(int column, double firstRowValue)
{
    // Appended piece by piece: g++ 12 gives a false -Wrestrict on "X" + text when optimising.
    std::string line = "X";
    line += std::to_string(column + 1);
    line += ";  ->";
    line += FormatNumber(firstRowValue, 32);
    line += ';';
    return line;
}

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads the field that starts at p (not a separator) and returns its number;
// end is set to the field's end. Most fields are a sign, digits and a
// fraction of at most 15 digits in all: their digits and their power of ten
// are exact doubles, so one division gives the correctly rounded value, the
// same that the general conversion gives. Every other field goes to it;
// noNumber is set when the field holds no number at all.
double FieldNumber(const char* p, const char* lineEnd, const char*& end, bool& noNumber)
{
    const char* const start = p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = -1;
    for (; p < lineEnd; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            ++count;
        } else if (c == '.' && fraction < 0) {
            fraction = count;
        } else {
            break;
        }
    }
    if ((p == lineEnd || IsSeparator(*p)) && count > 0 && count <= 15) {
        end = p;
        const double value = static_cast<double>(digits) / kPowersOfTen[fraction < 0 ? 0 : count - fraction];
        return negative ? -value : value;
    }
    while (p < lineEnd && !IsSeparator(*p))
        ++p;
    end = p;
    const std::string_view field(start, static_cast<std::size_t>(p - start));
    noNumber = HoldsNoNumber(field);
    return LeadingNumber(field);
}

// Lines taken at a time by one call of the chunk runner.
constexpr std::size_t kLinesPerChunk = 128;

// The fields of a line, the runs of bytes between separators.
int FieldCount(std::string_view line)
{
    int count = 0;
    bool inField = false;
    for (const char c : line) {
        const bool separator = IsSeparator(c);
        count += !separator && !inField;
        inField = !separator;
    }
    return count;
}

// Fields without a number met by one chunk of lines, and the first of them.
struct UnreadCells {
    int count = 0;
    int row = 0;
    int column = 0;
};

// Reads the first `fields` fields of a line into cells; the cells after them
// up to `columns` read 0, whatever an earlier table left there.
void ParseLine(std::string_view line, int fields, int columns, double* cells, int row, UnreadCells& unread)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    for (int col = 0; col < fields; ++col) {
        while (IsSeparator(*p))
            ++p;
        bool noNumber = false;
        cells[col] = FieldNumber(p, end, p, noNumber);
        if (noNumber && unread.count++ == 0) {
            unread.row = row + 1;
            unread.column = col + 1;
        }
    }
    if (fields < columns)
        std::fill(cells + fields, cells + columns, 0.0);
}

void RunEach(const ChunkRunner& runChunks, int count, const std::function<void(int)>& work)
{
    if (runChunks) {
        runChunks(count, work);
        return;
    }
    for (int i = 0; i < count; ++i)
        work(i);
}

}  // namespace

// Two passes over the lines, each in chunks: the fields of every line are
// counted first, which fixes where the rows stand and how wide the table
// is, so that every line can then be read straight into its row.
ParsedTable ParseTableLines(WorkState& work, const ChunkRunner& runChunks)
{
    ParsedTable parsed;
    const FileLines& lines = work.g_fileLines;
    const std::size_t lineCount = lines.size();
    work.ReserveRows(static_cast<int>(lineCount));
    const int chunks = static_cast<int>((lineCount + kLinesPerChunk - 1) / kLinesPerChunk);
    const auto chunkLines = [lineCount](int chunk, std::size_t limit) {
        const std::size_t begin = static_cast<std::size_t>(chunk) * kLinesPerChunk;
        return std::pair(begin, std::min({begin + kLinesPerChunk, lineCount, limit}));
    };

    std::vector<short> fieldCounts(lineCount);
    RunEach(runChunks, chunks, [&](int chunk) {
        const auto [begin, end] = chunkLines(chunk, lineCount);
        for (std::size_t row = begin; row < end; ++row)
            fieldCounts[row] = static_cast<short>(std::min(FieldCount(lines[row]), kMaxCols + 1));
    });
    // A line of too many fields ends the table before it; its first fields
    // are still read, as a row-by-row reader meets them before it knows.
    const auto tooLong = std::find_if(fieldCounts.begin(), fieldCounts.end(), [](short n) { return n > kMaxCols; });
    const std::size_t rows = static_cast<std::size_t>(tooLong - fieldCounts.begin());
    const std::size_t readRows = tooLong == fieldCounts.end() ? rows : rows + 1;
    if (tooLong != fieldCounts.end())
        *tooLong = kMaxCols;
    const int columns = tooLong != fieldCounts.end() ? kMaxCols : rows == 0 ? 0 : fieldCounts[rows - 1];
    // The rows are laid out at the width of the widest, so that a narrow
    // table touches only the pages it fills.
    short widest = 1;
    for (std::size_t row = 0; row < readRows; ++row)
        widest = std::max(widest, fieldCounts[row]);
    work.g_table.SetStride(static_cast<std::size_t>(widest));

    std::vector<UnreadCells> unread(static_cast<std::size_t>(chunks));
    RunEach(runChunks, chunks, [&](int chunk) {
        const auto [begin, end] = chunkLines(chunk, readRows);
        for (std::size_t row = begin; row < end; ++row)
            ParseLine(lines[row], fieldCounts[row], row < rows ? columns : 0, work.g_table[row].data(),
                      static_cast<int>(row), unread[static_cast<std::size_t>(chunk)]);
    });
    for (const UnreadCells& u : unread) {
        if (u.count > 0 && parsed.notes.cellsWithoutNumber == 0) {
            parsed.notes.firstWithoutNumberRow = u.row;
            parsed.notes.firstWithoutNumberColumn = u.column;
        }
        parsed.notes.cellsWithoutNumber += u.count;
    }

    // The pieces of a line cut for its length differ by their cut, not by
    // the table: they are not counted.
    const auto cut = [&lines](std::size_t row) {
        return lines[row].size() >= kMaxPieceLength && lines[row].back() != '\n';
    };
    for (std::size_t row = 0; row < rows; ++row) {
        if (cut(row) || (row > 0 && cut(row - 1)))
            continue;
        if (fieldCounts[row] != columns && parsed.notes.rowsOfOtherWidth++ == 0) {
            parsed.notes.firstOtherWidthRow = static_cast<int>(row) + 1;
            parsed.notes.firstOtherWidthFields = fieldCounts[row];
        }
    }

    work.g_rowCount = static_cast<int>(rows);
    work.g_colCount = columns;
    if (tooLong != fieldCounts.end()) {
        parsed.completed = false;
        parsed.tooLongLine = static_cast<int>(rows) + 1;
        return parsed;
    }
    for (int col = 0; col < columns; ++col)
        parsed.listLines.push_back(VariablesListLine(col, work.g_table[0][col]));
    return parsed;
}

}  // namespace torv
