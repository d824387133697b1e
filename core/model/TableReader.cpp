#include "TableReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Cp1251.h"
#include "FileError.h"
#include "FormatNumber.h"
#include "NumberRules.h"

namespace torv {

namespace {

constexpr std::size_t kReasonLimit = 255;
constexpr std::size_t kBlockSize = 1 << 16;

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

// The length of the run of bytes at data, at most limit, before the first
// line feed or carriage return.
std::size_t OrdinaryRun(const char* data, std::size_t limit)
{
    const void* lineFeed = std::memchr(data, '\n', limit);
    const std::size_t beforeLineFeed = lineFeed ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - data) : limit;
    const void* carriageReturn = std::memchr(data, '\r', beforeLineFeed);
    return carriageReturn ? static_cast<std::size_t>(static_cast<const char*>(carriageReturn) - data) : beforeLineFeed;
}

// Cuts the text into pieces as its blocks arrive: a run of ordinary bytes
// is taken at once, only line ends and carriage returns are looked at one
// by one.
class PieceCutter {
public:
    PieceCutter(std::vector<std::string>& lines, int maxLines) : m_lines(lines), m_maxLines(static_cast<std::size_t>(maxLines))
    {
        m_piece.reserve(kMaxPieceLength);
    }

    bool Full() const { return m_lines.size() >= m_maxLines; }

    // Cuts bytes until the table is full; returns how many were taken.
    std::size_t Put(const char* data, std::size_t size)
    {
        std::size_t i = 0;
        while (i < size && !Full()) {
            if (m_pendingCr) {
                m_pendingCr = false;
                // A CR LF loses its CR; a lone CR is an ordinary byte.
                if (data[i] != '\n') {
                    Emit('\r');
                    continue;
                }
            }
            const std::size_t limit = std::min(size - i, kMaxPieceLength - m_piece.size());
            const std::size_t n = OrdinaryRun(data + i, limit);
            m_piece.append(data + i, n);
            i += n;
            if (m_piece.size() == kMaxPieceLength) {
                EndPiece();
                continue;
            }
            if (i == size)
                break;
            if (data[i++] == '\r')
                m_pendingCr = true;
            else
                Emit('\n');
        }
        return i;
    }

    void Finish()
    {
        if (m_pendingCr && !Full())
            Emit('\r');
        m_pendingCr = false;
        if (!m_piece.empty() && !Full())
            EndPiece();
    }

private:
    void Emit(char c)
    {
        m_piece += c;
        if (c == '\n' || m_piece.size() == kMaxPieceLength)
            EndPiece();
    }

    void EndPiece()
    {
        m_lines.push_back(m_piece);
        m_piece.clear();
    }

    std::vector<std::string>& m_lines;
    std::size_t m_maxLines;
    std::string m_piece;
    bool m_pendingCr = false;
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
    const auto buffer = std::make_unique<char[]>(kBlockSize);
    bool inHeader = headerLine != nullptr;
    if (inHeader)
        headerLine->clear();
    for (;;) {
        const ssize_t got = ReadBlock(file.Get(), buffer.get(), kBlockSize);
        if (got < 0)
            ThrowReadError(shownPath);
        if (got == 0)
            break;
        const char* data = buffer.get();
        std::size_t size = static_cast<std::size_t>(got);
        if (inHeader) {
            const char* const lineEnd = static_cast<const char*>(std::memchr(data, '\n', size));
            const std::size_t length = lineEnd ? static_cast<std::size_t>(lineEnd - data) : size;
            headerLine->append(data, std::min(length, kMaxHeaderLength - headerLine->size()));
            inHeader = lineEnd == nullptr;
            const std::size_t skipped = lineEnd ? length + 1 : size;
            data += skipped;
            size -= skipped;
        }
        const std::size_t taken = cutter.Put(data, size);
        if (cutter.Full()) {
            // Nothing more can change the table; one byte more tells whether lines are dropped.
            read.linesDropped = taken < size || ReadBlock(file.Get(), buffer.get(), 1) > 0;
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

// The cells of the first rows that their lines did not supply, up to the
// given column count, read 0 whatever an earlier table left there. Only the
// cells the rest of the program reads are written, so a narrow table never
// touches the whole block.
void ZeroUnsuppliedCells(WorkState& work, const std::vector<short>& fieldCounts, int rows, int columns)
{
    for (int row = 0; row < rows; ++row)
        if (fieldCounts[row] < columns)
            std::fill(work.g_table[row].begin() + fieldCounts[row], work.g_table[row].begin() + columns, 0.0);
}

}  // namespace

ParsedTable ParseTableLines(WorkState& work)
{
    ParsedTable parsed;
    work.g_colCount = 0;
    work.ReserveRows(static_cast<int>(work.g_fileLines.size()));
    std::vector<short> fieldCounts(work.g_fileLines.size());
    int row = 0;
    // Row 0 is read at the widest stride, which leaves it in place at any
    // other; the table is then laid out at its width, widened for a longer row.
    work.g_table.SetStride(kMaxCols);
    for (const std::string& line : work.g_fileLines) {
        if (row == 1)
            work.g_table.SetStride(static_cast<std::size_t>(fieldCounts[0]));
        double* cells = work.g_table[row].data();
        int col = 0;
        const char* p = line.data();
        const char* const end = p + line.size();
        for (;;) {
            while (p < end && IsSeparator(*p))
                ++p;
            if (p == end)
                break;
            if (col == kMaxCols) {
                work.g_rowCount = row;
                work.g_colCount = kMaxCols;
                ZeroUnsuppliedCells(work, fieldCounts, row, kMaxCols);
                parsed.completed = false;
                parsed.tooLongLine = row + 1;
                return parsed;
            }
            if (static_cast<std::size_t>(col) == work.g_table.Stride()) {
                work.g_table.Widen(static_cast<std::size_t>(row) + 1, static_cast<std::size_t>(col) + 1);
                cells = work.g_table[row].data();
            }
            bool noNumber = false;
            cells[col++] = FieldNumber(p, end, p, noNumber);
            if (noNumber && parsed.cellsWithoutNumber++ == 0) {
                parsed.firstWithoutNumberRow = row + 1;
                parsed.firstWithoutNumberColumn = col;
            }
        }
        fieldCounts[row] = static_cast<short>(col);
        work.g_colCount = col;
        ++row;
    }
    work.g_rowCount = row;
    ZeroUnsuppliedCells(work, fieldCounts, row, work.g_colCount);
    for (int col = 0; col < work.g_colCount; ++col)
        parsed.listLines.push_back(VariablesListLine(col, work.g_table[0][col]));
    return parsed;
}

}  // namespace torv
