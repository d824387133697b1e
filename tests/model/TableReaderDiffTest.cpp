#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/model/NumberRules.h"
#include "core/engine/Workers.h"
#include "core/model/TableReader.h"
#include "tests/support/PlainTableReader.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

// Random table files biased to where the block reader and the plain one
// could part: line ends and CRs at the 999-character cut, long lines, runs
// of separators, every number form and its near misses, bytes that are no
// text, too many fields, and more lines than a table holds.
class TableBytes {
public:
    explicit TableBytes(unsigned seed) : m_random(seed) {}

    std::string Next()
    {
        std::string bytes;
        const int shape = Pick(6);
        const int lines = shape == 0 ? 10000 + Pick(3) : shape == 1 ? Pick(3) : 1 + Pick(40);
        for (int line = 0; line < lines; ++line) {
            const std::size_t lineStart = bytes.size();
            if (shape == 0) {
                bytes += Pick(50) == 0 ? Field() : "1 2";
            } else {
                const int fields = Pick(10) == 0 ? 195 + Pick(10) : Pick(12);
                for (int f = 0; f < fields; ++f)
                    bytes += Separators() + Field();
                if (Pick(4) == 0)
                    bytes += std::string(Pick(3) == 0 ? 999 - (bytes.size() - lineStart) % 999 + Pick(3) - 1 : Pick(1200), Filler());
                bytes += Separators();
            }
            bytes += LineEnd();
        }
        return bytes;
    }

    std::string Separators()
    {
        static const char* const kRuns[] = {"", " ", ",", ";", "\t", " ,;\t", ",,", " \r", "\v", "\f"};
        return kRuns[Pick(std::size(kRuns))];
    }

    std::string Field()
    {
        static const char* const kWords[] = {"abc", "0x10", "inf", "nan", "-infinity", "+", "-", ".", "e5", "1e",
                                             "1e+", "1d-", "\xff\xfe", "\r7", "1e400", "-1e400", "1e-400",
                                             "4.9e-324", "2.2250738585072014e-308", "1.7976931348623158e308"};
        switch (Pick(5)) {
        case 0:
            return kWords[Pick(std::size(kWords))];
        case 1:
            return Digits(20);
        default: {
            static const char* const kSigns[] = {"", "", "-", "+"};
            static const char* const kLetters[] = {"e", "E", "d", "D"};
            std::string field = kSigns[Pick(4)] + Digits(18);
            if (Pick(2) == 0)
                field += "." + Digits(18);
            if (Pick(3) == 0)
                field += kLetters[Pick(4)] + std::string(kSigns[Pick(4)]) + Digits(4);
            if (Pick(6) == 0)
                field += kWords[Pick(std::size(kWords))];
            return field;
        }
        }
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    char Filler()
    {
        static const char kFillers[] = {'7', ' ', '\r', '\0', ',', '.', 'e'};
        return kFillers[Pick(sizeof kFillers)];
    }

    std::string LineEnd()
    {
        static const char* const kEnds[] = {"\n", "\n", "\r\n", "\r", "\r\r\n", "\n\n", ""};
        return kEnds[Pick(std::size(kEnds))];
    }

    std::string Digits(int most)
    {
        std::string digits;
        for (int n = Pick(most + 1); n > 0; --n)
            digits += static_cast<char>('0' + Pick(10));
        return digits;
    }

    std::mt19937 m_random;
};

// Bytes equal, so that -0 and 0 differ and NaN could never hide.
bool SameCell(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The chunks of a parse taken last first, as threads may take them.
void ReversedChunks(int count, const std::function<void(int)>& work)
{
    for (int i = count; i-- > 0;)
        work(i);
}

TEST(TableReaderDiff, ReadsEveryFileAsThePlainReader)
{
    TempDir dir;
    auto plain = std::make_unique<WorkState>();
    auto fast = std::make_unique<WorkState>();
    TableBytes generator(20261222);
    for (int round = 0; round < 400; ++round) {
        const std::string bytes = generator.Next();
        const std::string path = dir.Write("t.txt", bytes).string();
        std::string reason;
        ASSERT_TRUE(plain::ReadTableLines(*plain, path, reason));
        const TableRead read = ReadTableLines(*fast, path, path);
        ASSERT_TRUE(read.opened);
        ASSERT_EQ(plain::PieceTexts(fast->g_fileLines), plain::PieceTexts(plain->g_fileLines)) << "round " << round;

        const ParsedTable expected = plain::ParseTableLines(*plain);
        std::optional<ParsedTable> first;
        for (const ChunkRunner& runner : {ChunkRunner(), ChunkRunner(ReversedChunks), ChunkRunner(ParallelFor)}) {
            const ParsedTable parsed = ParseTableLines(*fast, runner);
            ASSERT_EQ(parsed.completed, expected.completed) << "round " << round;
            ASSERT_EQ(parsed.tooLongLine, expected.tooLongLine);
            ASSERT_EQ(parsed.listLines, expected.listLines);
            ASSERT_EQ(fast->g_rowCount, plain->g_rowCount);
            ASSERT_EQ(fast->g_colCount, plain->g_colCount);
            for (int row = 0; row < fast->g_rowCount; ++row)
                for (int col = 0; col < fast->g_colCount; ++col)
                    ASSERT_TRUE(SameCell(fast->g_table[row][col], plain->g_table[row][col]))
                        << "round " << round << " row " << row << " col " << col << ": " << fast->g_table[row][col]
                        << " against " << plain->g_table[row][col];
            if (!first)
                first = parsed;
            EXPECT_EQ(parsed.notes.cellsWithoutNumber, first->notes.cellsWithoutNumber);
            EXPECT_EQ(parsed.notes.firstWithoutNumberRow, first->notes.firstWithoutNumberRow);
            EXPECT_EQ(parsed.notes.firstWithoutNumberColumn, first->notes.firstWithoutNumberColumn);
            // A wider table's cells were there before: every read must
            // overwrite or clear the ones within the table.
            fast->g_table.SetStride(kMaxCols);
            for (int row = 0; row < fast->g_rowCount + 1; ++row)
                std::fill(fast->g_table[row].begin(), fast->g_table[row].end(), 7.5);
        }
    }
}

// Writes bytes into a pipe in the given sizes, each once the one before
// has been read, so that every read of the other end ends where a size
// does: a CR, a line feed or the header's end falls on either side of it.
class PipeInParts {
public:
    PipeInParts(const std::string& bytes, const std::vector<std::size_t>& sizes)
    {
        std::signal(SIGPIPE, SIG_IGN);
        if (::pipe(m_ends) != 0)
            throw std::runtime_error("no pipe");
        m_writer = std::thread([this, bytes, sizes] {
            std::size_t at = 0;
            for (std::size_t i = 0; at < bytes.size() && !m_done; ++i) {
                const std::size_t size = std::min(sizes[i % sizes.size()], bytes.size() - at);
                if (::write(m_ends[1], bytes.data() + at, size) != static_cast<ssize_t>(size))
                    break;
                at += size;
                int waiting = 1;
                while (!m_done && ::ioctl(m_ends[0], FIONREAD, &waiting) == 0 && waiting > 0)
                    std::this_thread::yield();
            }
            ::close(m_ends[1]);
        });
    }
    ~PipeInParts()
    {
        m_done = true;
        m_writer.join();
        ::close(m_ends[0]);
    }

    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_ends[0]); }
    // The reader has what it takes: the writer stops.
    void Done() { m_done = true; }

private:
    int m_ends[2] = {-1, -1};
    std::atomic<bool> m_done = false;
    std::thread m_writer;
};

// The text arrives in parts from a pipe: the pieces, the header and what is
// dropped are those of the same bytes read at once from a file.
TEST(TableReaderDiff, ReadsAPipeInPartsAsTheSameFile)
{
    TempDir dir;
    auto fromFile = std::make_unique<WorkState>();
    auto fromPipe = std::make_unique<WorkState>();
    TableBytes generator(20261226);
    const std::vector<std::vector<std::size_t>> sizes{{1}, {2, 1, 3}, {5, 7, 1, 998, 2}, {999, 1000, 1}, {4096, 3}};
    for (int round = 0; round < 120; ++round) {
        std::string bytes = generator.Next();
        if (round % 3 == 0)
            bytes = "a b\r" + bytes;
        const std::vector<std::size_t>& parts = sizes[static_cast<std::size_t>(round) % sizes.size()];
        // A file of 10,000 lines and more only in large parts, to keep the test short.
        if (bytes.size() > 30000 && parts.front() < 999)
            continue;
        const bool header = round % 2 == 0;
        std::string fileHeader;
        std::string pipeHeader;
        const std::string path = dir.Write("t.txt", bytes).string();
        const TableRead expected = ReadTableLines(*fromFile, path, path, header ? &fileHeader : nullptr);
        PipeInParts pipe(bytes, parts);
        const TableRead read = ReadTableLines(*fromPipe, pipe.Path(), pipe.Path(), header ? &pipeHeader : nullptr);
        pipe.Done();
        ASSERT_TRUE(read.opened) << read.reason;
        ASSERT_EQ(plain::PieceTexts(fromPipe->g_fileLines), plain::PieceTexts(fromFile->g_fileLines)) << "round " << round;
        EXPECT_EQ(pipeHeader, fileHeader) << "round " << round;
        EXPECT_EQ(read.linesDropped, expected.linesDropped) << "round " << round;
    }
}

TEST(TableReaderDiff, ReadsEveryNumberFormAsThePlainReader)
{
    TableBytes generator(7);
    for (int round = 0; round < 20000; ++round) {
        // Fields with their neighbours' bytes, and cut anywhere.
        const std::string text = generator.Field() + generator.Separators() + generator.Field();
        for (std::size_t length = 0; length <= text.size(); ++length) {
            const std::string_view field = std::string_view(text).substr(0, length);
            ASSERT_TRUE(SameCell(LeadingNumber(field), plain::LeadingNumber(field))) << "\"" << field << "\"";
        }
    }
}

}  // namespace

}  // namespace torv
