/*
 * Checks how a table file is cut into lines and how those lines become numbers. The fixture writes
 * bytes to a temporary file, ReadTableLines fills g_fileLines of one WorkState, and
 * ParseTableLines then turns those lines into g_table, g_rowCount and g_colCount. The state lives
 * for one test, so a second Read or Load meets what the first one left, and several tests depend
 * on that. Where the expected lines are hard to write out, the plain reader reads the same file
 * into a state of its own for comparison.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/model/Cp1251.h"
#include "core/model/TableReader.h"
#include "tests/support/PlainTableReader.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

using Lines = std::vector<std::string>;

// Gives one line of single digits that wrap after 9: Numbers(3, 9) is "9 0 1\n". The line feed
// comes with the last number, so a count of 0 gives an empty text.
std::string Numbers(int count, int from = 1)
{
    std::string line;
    for (int i = 0; i < count; ++i)
        line += std::to_string((from + i) % 10) + (i + 1 < count ? " " : "\n");
    return line;
}


class TableReader : public testing::Test {
protected:
    // Reads bytes as a table file; the reading must succeed.
    Lines Read(const std::string& bytes)
    {
        const std::string path = dir.Write("t.txt", bytes).string();
        last = ReadTableLines(*work, path, path);
        // An EXPECT, because gtest's ASSERT needs a function that returns void. After a failed
        // opening this therefore goes on and returns the lines the state still holds.
        EXPECT_TRUE(last.opened) << last.reason;
        return plain::PieceTexts(work->g_fileLines);
    }

    TableRead Open(const std::string& path) { return ReadTableLines(*work, path, path); }

    ParsedTable Load(const std::string& bytes)
    {
        Read(bytes);
        return ParseTableLines(*work);
    }

    // Copies only the first g_colCount cells. That count comes from the line that ended the parse,
    // so it also decides how much of the earlier rows shows.
    std::vector<double> Row(int row) const
    {
        const auto& cells = work->g_table[row];
        return {cells.begin(), cells.begin() + work->g_colCount};
    }

    TempDir dir;
    std::unique_ptr<WorkState> work = std::make_unique<WorkState>();
    TableRead last;
};

struct PieceCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class Pieces : public TableReader, public testing::WithParamInterface<PieceCase> {};

TEST_P(Pieces, CutTheFileAsItIsRead)
{
    EXPECT_EQ(Read(GetParam().bytes), GetParam().lines);
}

// A piece holds at most 999 bytes, its line feed included: 998 bytes and a line feed make one
// piece, while after 999 bytes the line feed falls into a piece of its own.
const std::string k999(999, '7');

// LongLine cuts 1200 ones into 999 and 201. In LoneCrStays two CRs stand before the line feed and
// only the one next to it is dropped. NulBytes gives its length, 5, because a string built from
// the bare literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pieces,
    testing::Values(PieceCase{"TwoLines", "1 2 3\n4 5 6\n", {"1 2 3\n", "4 5 6\n"}},
                    PieceCase{"NoFinalLineFeed", "1\n2", {"1\n", "2"}},
                    PieceCase{"TwoFinalLineFeeds", "1\n\n", {"1\n", "\n"}},
                    PieceCase{"CrLfBecomesLf", "1 2\r\n3\r\n", {"1 2\n", "3\n"}},
                    PieceCase{"LoneCrStays", "1\r2\r\r\n\r", {"1\r2\r\n", "\r"}},
                    PieceCase{"Empty", "", {}},
                    PieceCase{"Exactly999ThenLineFeed", k999 + "\n", {k999, "\n"}},
                    PieceCase{"Exactly998ThenLineFeed", k999.substr(1) + "\n", {k999.substr(1) + "\n"}},
                    // The CR of a CR LF is dropped before cutting, so it takes no place in the piece.
                    PieceCase{"CrLfAtTheCut", k999.substr(1) + "\r\n5", {k999.substr(1) + "\n", "5"}},
                    PieceCase{"LoneCrAtTheCut", k999.substr(1) + "\r5", {k999.substr(1) + "\r", "5"}},
                    PieceCase{"LongLine", std::string(1200, '1') + "\n",
                              {std::string(999, '1'), std::string(201, '1') + "\n"}},
                    PieceCase{"NulBytes", std::string("1\0 2\n", 5), {std::string("1\0 2\n", 5)}}),
    [](const auto& info) { return info.param.name; });

std::string NumberedLines(int count)
{
    std::string bytes;
    for (int i = 1; i <= count; ++i)
        bytes += std::to_string(i) + "\n";
    return bytes;
}

struct LimitCase {
    const char* name;
    std::string bytes;
    std::string lastLine;
    bool dropped;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class LineLimit : public TableReader, public testing::WithParamInterface<LimitCase> {};

// Pieces of long lines count as lines; a dropped piece may be no more than a
// lone CR or the line feed after a cut.
TEST_P(LineLimit, KeepsTheFirstTenThousandPiecesAndTellsWhetherMoreFollowed)
{
    const Lines lines = Read(GetParam().bytes);
    ASSERT_EQ(lines.size(), 10000u);
    EXPECT_EQ(lines.back(), GetParam().lastLine);
    EXPECT_EQ(last.linesDropped, GetParam().dropped);
}

// 9,999 lines and 999 sevens fill the limit exactly, so nothing is dropped if the file ends there,
// but a line feed after them would be piece 10,001. In LongLastLine the dropped rest is the
// thousandth five alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineLimit,
    testing::Values(LimitCase{"Exactly", NumberedLines(10000), "10000\n", false},
                    LimitCase{"ExactlyWithoutFinalLineFeed", NumberedLines(9999) + "x", "x", false},
                    LimitCase{"OneMore", NumberedLines(10001), "10000\n", true},
                    LimitCase{"FarMore", NumberedLines(30000), "10000\n", true},
                    LimitCase{"LongLastLine", NumberedLines(9999) + std::string(1000, '5'), std::string(999, '5'), true},
                    LimitCase{"CutLastLineThenLineFeed", NumberedLines(9999) + k999 + "\n", k999, true},
                    LimitCase{"CutLastLineThenCrLf", NumberedLines(9999) + k999 + "\r\n", k999, true},
                    LimitCase{"CutLastLineAtTheEnd", NumberedLines(9999) + k999, k999, false},
                    LimitCase{"ThenALoneCr", NumberedLines(10000) + "\r", "10000\n", true},
                    LimitCase{"LastLineEndsInACr", NumberedLines(9999) + "7\r", "7\r", false}),
    [](const auto& info) { return info.param.name; });

// A writer that never stops: the read ends after the lines a table holds.
TEST_F(TableReader, AnEndlessPipeEndsLikeAFileOfItsFirstLines)
{
    // By default a write to a pipe without readers would kill the test process. With the signal
    // ignored, write returns -1 instead, which ends the writer's loop.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        // The block's 3,893 bytes are within the 4,096 that a Linux pipe takes undivided. Ten
        // blocks make 10,000 lines, so the last line kept is "1000\n".
        const std::string block = NumberedLines(1000);
        while (::write(ends[1], block.data(), block.size()) > 0) {
        }
        ::close(ends[1]);
    });
    // The /proc path opens the read end a second time. The test's own read end must be closed
    // before the join: while one is open, the writer waits on a full pipe and never finishes.
    const TableRead read = Open("/proc/self/fd/" + std::to_string(ends[0]));
    ::close(ends[0]);
    writer.join();
    // The checks come after the join because a failed ASSERT returns at once, and destroying a
    // thread that is still joinable ends the program.
    ASSERT_TRUE(read.opened) << read.reason;
    EXPECT_TRUE(read.linesDropped);
    ASSERT_EQ(work->g_fileLines.size(), 10000u);
    EXPECT_EQ(work->g_fileLines.back(), "1000\n");
}

// A text of many blocks, whose pages are given back once it is freed, reads
// the same again into the same state, and as the plain reader reads it.
TEST_F(TableReader, ATextOfManyBlocksReadsTheSameAgain)
{
    // A row is 300 bytes, and every seventh, from row 0 on, is followed by a blank line, so eight
    // pieces take 2,101 bytes. The 10,000 pieces kept come to 2,626,250 bytes, past the 2 MiB
    // asked for below.
    std::string bytes;
    for (int row = 0; row < 10000; ++row)
        bytes += Numbers(150, row) + (row % 7 == 0 ? "\r\n" : "");
    const Lines first = Read(bytes);
    ASSERT_GT(work->g_fileLines.Bytes(), 2u * 1024 * 1024);
    Load("1 2\n");
    EXPECT_EQ(Read(bytes), first);
    auto plainWork = std::make_unique<WorkState>();
    std::string reason;
    ASSERT_TRUE(plain::ReadTableLines(*plainWork, (dir.Path() / "t.txt").string(), reason));
    EXPECT_EQ(plain::PieceTexts(plainWork->g_fileLines), first);
}

// A CR that is the last byte of a full block waits for the next byte, read
// into a new block, to tell a CR LF from a lone CR.
TEST_F(TableReader, ACrEndingABlockIsJoinedToTheByteAfterIt)
{
    std::string block;
    // Fills one block to the byte. The loop leaves at least one byte free before the place of the
    // CR, so the count of fives cannot wrap below zero; it lies between 0 and 8. The line feed
    // after them brings the size to kBlockBytes - 1.
    while (block.size() + 9 < FileLines::kBlockBytes - 1)
        block += "12345678\n";
    block += std::string(FileLines::kBlockBytes - 1 - block.size() - 1, '5') + "\n";
    block += '\r';
    ASSERT_EQ(block.size(), FileLines::kBlockBytes);
    // The CR is followed in turn by its line feed, a digit, another CR with a line feed, a last
    // lone CR, and the end of the file. Only the first tail makes it a CR LF.
    for (const std::string tail : {"\n1 2\n", "1 2\n", "\r\n", "\r", ""}) {
        const Lines read = Read(block + tail);
        auto plainWork = std::make_unique<WorkState>();
        std::string reason;
        ASSERT_TRUE(plain::ReadTableLines(*plainWork, (dir.Path() / "t.txt").string(), reason));
        EXPECT_EQ(read, plain::PieceTexts(plainWork->g_fileLines)) << "tail of " << tail.size() << " bytes";
    }
}

TEST_F(TableReader, AnEndlessDeviceEndsLikeAFileOfItsFirstLines)
{
    const TableRead read = Open("/dev/zero");
    ASSERT_TRUE(read.opened) << read.reason;
    EXPECT_TRUE(read.linesDropped);
    ASSERT_EQ(work->g_fileLines.size(), 10000u);
    EXPECT_EQ(work->g_fileLines.back(), std::string(999, '\0'));
}

// "link/.." is the parent of the link's target, as the kernel resolves it,
// not the folder that holds the link.
TEST_F(TableReader, OpensThePathAsTheKernelResolvesIt)
{
    std::filesystem::create_directories(dir.Path() / "real" / "inner");
    std::filesystem::create_directory_symlink(dir.Path() / "real" / "inner", dir.Path() / "link");
    dir.Write("real/t.txt", "1 2\n");
    dir.Write("t.txt", "3 4 5\n");
    // The two files differ, so the lines show which one was opened. Striking out "link/.." as text
    // would lead to 3 4 5; following the link into real/inner and going up leads to 1 2.
    ASSERT_TRUE(Open((dir.Path() / "link" / ".." / "t.txt").string()).opened);
    EXPECT_EQ(plain::PieceTexts(work->g_fileLines), Lines{"1 2\n"});
}

struct HeaderCase {
    const char* name;
    std::string bytes;
    std::string header;
    Lines lines;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderLine : public TableReader, public testing::WithParamInterface<HeaderCase> {};

// The first line, asked for, is no piece: the pieces are cut from the line after it.
TEST_P(HeaderLine, IsTakenBeforeThePieces)
{
    // The old text makes the Empty case prove that the header is overwritten even when the file
    // has no line to give.
    std::string header = "left from before";
    const std::string path = dir.Write("t.txt", GetParam().bytes).string();
    ASSERT_TRUE(ReadTableLines(*work, path, path, &header).opened);
    EXPECT_EQ(header, GetParam().header);
    EXPECT_EQ(plain::PieceTexts(work->g_fileLines), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderLine,
    testing::Values(HeaderCase{"NamesThenRows", "a b\n1 2\n", "a b", {"1 2\n"}},
                    HeaderCase{"CrLf", "a b\r\n1 2\r\n", "a b", {"1 2\n"}},
                    HeaderCase{"OnlyTheHeader", "a b", "a b", {}},
                    HeaderCase{"Empty", "", "", {}},
                    HeaderCase{"LongerThanAPiece", std::string(1500, 'h') + "\n1\n", std::string(1500, 'h'), {"1\n"}},
                    HeaderCase{"LongerThanAReadBlock", std::string(70000, 'h') + "\n1", std::string(70000, 'h'), {"1"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(TableReader, TheLineLimitCountsFromTheLineAfterTheHeader)
{
    std::string header;
    // Were the header counted as well, line "10000" would be dropped and linesDropped would be
    // set.
    const std::string path = dir.Write("t.txt", "names\n" + NumberedLines(10000)).string();
    const TableRead read = ReadTableLines(*work, path, path, &header);
    EXPECT_FALSE(read.linesDropped);
    ASSERT_EQ(work->g_fileLines.size(), 10000u);
    EXPECT_EQ(work->g_fileLines.back(), "10000\n");
}

TEST_F(TableReader, AFailedOpenChangesNothing)
{
    Load("1 2\n");
    const TableRead missing = ReadTableLines(*work, (dir.Path() / "missing.txt").string(), "shown/missing.txt");
    EXPECT_FALSE(missing.opened);
    // The reason names the file by its shown text.
    EXPECT_NE(Utf8FromCp1251(missing.reason).find("«shown/missing.txt»"), std::string::npos) << missing.reason;
    EXPECT_LE(missing.reason.size(), 255u);
    EXPECT_EQ(plain::PieceTexts(work->g_fileLines), Lines{"1 2\n"});

    EXPECT_FALSE(Open(dir.Path().string()).opened);
    EXPECT_FALSE(Open("").opened);
    EXPECT_EQ(plain::PieceTexts(work->g_fileLines), Lines{"1 2\n"});
}

TEST_F(TableReader, TheReasonIsCutTo255Characters)
{
    // 240 bytes is a valid length for a Linux file name, which may have 255, so the opening fails
    // because the file is missing.
    const TableRead read = Open((dir.Path() / std::string(240, 'n')).string());
    EXPECT_FALSE(read.opened);
    EXPECT_EQ(read.reason.size(), 255u);
}

TEST_F(TableReader, ParsesFieldsAtEverySeparator)
{
    // A run of separators makes no empty fields, so the second line holds the single field 6. The
    // 5 of the first row stays in g_table although it lies beyond g_colCount.
    const ParsedTable parsed = Load("1,2;3\t4 5\n;;,,6 ,\n");
    ASSERT_TRUE(parsed.completed);
    EXPECT_EQ(work->g_rowCount, 2);
    EXPECT_EQ(work->g_colCount, 1);  // the fields of the last line
    EXPECT_EQ(work->g_table[0][4], 5);
    EXPECT_EQ(Row(1), std::vector<double>{6});
    EXPECT_EQ(parsed.listLines, Lines{"X1;  ->1.;"});
}

TEST_F(TableReader, ListsEachColumnWithItsFirstRowValue)
{
    const ParsedTable parsed = Load("1 2.5 0.1 0.05 -3\n4 5 6 7 8\n");
    EXPECT_EQ(work->g_rowCount, 2);
    EXPECT_EQ(parsed.listLines, (Lines{"X1;  ->1.;", "X2;  ->2.5;", "X3;  ->0.10000000000000001;",
                                       "X4;  ->5.0000000000000003e-002;", "X5;  ->-3.;"}));
}

TEST_F(TableReader, AFinalBlankLineLeavesNoColumns)
{
    // The blank line counts as a row, and as the last line it also sets g_colCount, here to 0,
    // which leaves no column to list.
    const ParsedTable parsed = Load("1 2 3\n4 5 6\n\n");
    EXPECT_TRUE(parsed.completed);
    EXPECT_EQ(work->g_rowCount, 3);
    EXPECT_EQ(work->g_colCount, 0);
    EXPECT_TRUE(parsed.listLines.empty());
}

TEST_F(TableReader, ABlankLineInTheMiddleIsARowOfZeros)
{
    // Puts 9 9 into row 1, so that the zeros expected there cannot come from an untouched table.
    Load("1 2\n9 9\n");
    Load("1 2\n\n3 4\n");
    EXPECT_EQ(work->g_rowCount, 3);
    EXPECT_EQ(Row(1), (std::vector<double>{0, 0}));
    EXPECT_EQ(Row(2), (std::vector<double>{3, 4}));
}

// The columns a short row lacks read 0, whatever a wider table left there,
// also before a line that stops the parse.
TEST_F(TableReader, AShortRowReadsZeroWhereAnEarlierTableWrote)
{
    Load(Numbers(200) + Numbers(200) + Numbers(200));
    Load("1\n2 3 4\n");
    EXPECT_EQ(Row(0), (std::vector<double>{1, 0, 0}));
    Load(Numbers(200) + Numbers(200));
    const ParsedTable parsed = Load("5 6\n" + Numbers(201));
    ASSERT_FALSE(parsed.completed);
    EXPECT_EQ(Row(0), [] {
        std::vector<double> row(200, 0.0);
        row[0] = 5;
        row[1] = 6;
        return row;
    }());
}

// Rows are laid out at the first row's width; a longer row widens the
// layout, which must keep every row read before it.
TEST_F(TableReader, RowsLongerThanTheFirstKeepTheRowsBeforeThem)
{
    Load(Numbers(200) + Numbers(200) + Numbers(200) + Numbers(200) + Numbers(200));
    // The layout starts 2 wide and has to widen at 5 and again at 200, and the last row sets
    // g_colCount to 7. Row 1 is expected as a 1 and six zeros, row 4 as the first 7 of its 200
    // digits.
    const int counts[] = {2, 1, 5, 3, 200, 7};
    std::string bytes;
    for (int r = 0; r < 6; ++r)
        bytes += Numbers(counts[r], 10 * r + 1);
    Load(bytes);
    ASSERT_EQ(work->g_colCount, 7);
    for (int r = 0; r < 6; ++r) {
        std::vector<double> expected(7, 0.0);
        for (int c = 0; c < std::min(counts[r], 7); ++c)
            expected[c] = (10 * r + 1 + c) % 10;
        EXPECT_EQ(Row(r), expected) << "row " << r;
    }
}

TEST_F(TableReader, ASecondFileReplacesTheCounts)
{
    Load("1 2 3\n4 5 6\n7 8 9\n");
    const ParsedTable parsed = Load("5 6\n");
    EXPECT_EQ(work->g_rowCount, 1);
    EXPECT_EQ(work->g_colCount, 2);
    EXPECT_EQ(parsed.listLines, (Lines{"X1;  ->5.;", "X2;  ->6.;"}));
}

TEST_F(TableReader, ANumberAcrossTheCutBecomesTwoNumbers)
{
    // 997 blanks and "12" fill the 999 bytes of the first piece, so "345" starts the next one and
    // one line of the file becomes two rows.
    const std::string line = std::string(997, ' ') + "12345\n";
    Load(line);
    EXPECT_EQ(work->g_rowCount, 2);
    EXPECT_EQ(work->g_table[0][0], 12);
    EXPECT_EQ(work->g_table[1][0], 345);
}

TEST_F(TableReader, TwoHundredFieldsFitOnTheLastLine)
{
    const ParsedTable parsed = Load(Numbers(3) + Numbers(200));
    ASSERT_TRUE(parsed.completed);
    EXPECT_EQ(work->g_colCount, 200);
    ASSERT_EQ(parsed.listLines.size(), 200u);
    EXPECT_EQ(parsed.listLines.back().rfind("X200;", 0), 0u);
}

TEST_F(TableReader, TwoHundredAndOneFieldsStopTheParseAtThatLine)
{
    const ParsedTable parsed = Load(Numbers(3) + Numbers(3) + Numbers(201, 5) + Numbers(3));
    EXPECT_FALSE(parsed.completed);
    EXPECT_EQ(parsed.tooLongLine, 3);
    EXPECT_EQ(work->g_rowCount, 2);
    EXPECT_EQ(work->g_colCount, 200);
    EXPECT_TRUE(parsed.listLines.empty());
    // The 201st field is not stored anywhere.
    EXPECT_EQ(work->g_table[2][199], (5 + 199) % 10);
    EXPECT_EQ(work->g_table[3][0], 0);
}

TEST_F(TableReader, TheFullTableReachesTheLastRowAndColumn)
{
    std::string bytes;
    for (int i = 0; i < 10001; ++i)
        bytes += i == 9999 ? "1 2 3 4 5\n" : Numbers(200, 2);
    const ParsedTable parsed = Load(bytes);
    ASSERT_TRUE(parsed.completed);
    EXPECT_EQ(work->g_rowCount, 10000);
    EXPECT_EQ(work->g_colCount, 5);  // line 10,000's fields; line 10,001 is dropped
    EXPECT_EQ(work->g_table[9998][199], 1);
    EXPECT_EQ(work->g_table[9999][4], 5);
}

}  // namespace

}  // namespace torv
