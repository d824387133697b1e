#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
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
        ASSERT_EQ(fast->g_fileLines, plain->g_fileLines) << "round " << round;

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
