#include "TableReader.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Cp1251.h"
#include "FileError.h"
#include "FormatNumber.h"
#include "NumberRules.h"

namespace torv {

namespace {

constexpr std::size_t kReasonLimit = 255;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string OpenFailureReason(const std::string& path, int error)
{
    std::string reason;
    switch (error) {
    case ENOENT:
        reason = "файл «" + Utf8FromCp1251(path) + "» не найден.";
        break;
    case EACCES:
        reason = "нет доступа к файлу «" + Utf8FromCp1251(path) + "».";
        break;
    case ENODEV:
        reason = "«" + Utf8FromCp1251(path) + "» является устройством, а не файлом.";
        break;
    case EISDIR:
        reason = "«" + Utf8FromCp1251(path) + "» является каталогом, а не файлом.";
        break;
    default:
        reason = "файл «" + Utf8FromCp1251(path) + "» не удалось открыть (код " + std::to_string(error) + ").";
        break;
    }
    std::string text = Cp1251FromUtf8(reason);
    if (text.size() > kReasonLimit)
        text.resize(kReasonLimit);
    return text;
}

// Cuts the translated text into pieces as it arrives.
class PieceCutter {
public:
    explicit PieceCutter(std::vector<std::string>& lines) : m_lines(lines) {}

    bool Full() const { return m_lines.size() >= static_cast<std::size_t>(kMaxRows); }

    void Put(char c)
    {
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
        if (c == '\n' || m_piece.size() == kMaxPieceLength)
            EndPiece();
    }

    void EndPiece()
    {
        if (!Full())
            m_lines.push_back(m_piece);
        m_piece.clear();
    }

    std::vector<std::string>& m_lines;
    std::string m_piece;
    bool m_pendingCr = false;
};

}  // namespace

bool ReadTableLines(WorkState& work, const std::string& path, std::string& reason, std::string* headerLine)
{
    const std::string osPath = Utf8FromCp1251(path);
    std::error_code ignored;
    if (!path.empty() && std::filesystem::is_directory(osPath, ignored)) {
        reason = OpenFailureReason(path, EISDIR);
        return false;
    }
    // A device such as /dev/zero never ends, and the reader reads to the end.
    const auto type = path.empty() ? std::filesystem::file_type::none : std::filesystem::status(osPath, ignored).type();
    if (type == std::filesystem::file_type::character || type == std::filesystem::file_type::block) {
        reason = OpenFailureReason(path, ENODEV);
        return false;
    }
    errno = 0;
    FilePtr file(path.empty() ? nullptr : std::fopen(osPath.c_str(), "rb"));
    if (!file) {
        reason = OpenFailureReason(path, path.empty() ? ENOENT : errno);
        return false;
    }

    work.g_fileLines.clear();
    PieceCutter cutter(work.g_fileLines);
    std::vector<char> buffer(1 << 16);
    bool inHeader = headerLine != nullptr;
    if (inHeader)
        headerLine->clear();
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
        std::size_t i = 0;
        for (; inHeader && i < got; ++i) {
            if (buffer[i] == '\n')
                inHeader = false;
            else if (headerLine->size() < kMaxHeaderLength)
                *headerLine += buffer[i];
        }
        // Once the table is full the rest is only read to its end.
        if (!cutter.Full())
            for (; i < got; ++i)
                cutter.Put(buffer[i]);
        if (got < buffer.size())
            break;
    }
    if (std::ferror(file.get()))
        throw CFileError(Cp1251FromUtf8("Ошибка чтения файла «" + osPath + "»."));
    cutter.Finish();
    if (headerLine && !headerLine->empty() && headerLine->back() == '\r')
        headerLine->pop_back();
    return true;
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

ParsedTable ParseTableLines(WorkState& work)
{
    ParsedTable parsed;
    int row = 0;
    work.g_colCount = 0;
    for (const std::string& line : work.g_fileLines) {
        auto& cells = work.g_table[row];
        int col = 0;
        const std::size_t length = line.size();
        for (std::size_t pos = 0;; ) {
            while (pos < length && IsSeparator(line[pos]))
                ++pos;
            if (pos == length)
                break;
            std::size_t end = pos;
            while (end < length && !IsSeparator(line[end]))
                ++end;
            if (col == kMaxCols) {
                work.g_rowCount = row;
                work.g_colCount = kMaxCols;
                parsed.completed = false;
                parsed.tooLongLine = row + 1;
                return parsed;
            }
            cells[col++] = LeadingNumber(std::string_view(line).substr(pos, end - pos));
            pos = end;
        }
        // A short row reads 0 where it supplies no field, whatever an
        // earlier table left there.
        std::fill(cells.begin() + col, cells.end(), 0.0);
        work.g_colCount = col;
        ++row;
    }
    work.g_rowCount = row;
    for (int col = 0; col < work.g_colCount; ++col)
        parsed.listLines.push_back(VariablesListLine(col, work.g_table[0][col]));
    return parsed;
}

}  // namespace torv
