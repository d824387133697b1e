#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TableReader.h"
#include "support/TempDir.h"

namespace torv {

namespace {

using Lines = std::vector<std::string>;

class TableReader : public testing::Test {
protected:
    // Reads bytes as a table file; the reading must succeed.
    Lines Read(const std::string& bytes)
    {
        std::string reason;
        EXPECT_TRUE(ReadTableLines(*work, dir.Write("t.txt", bytes).string(), reason)) << reason;
        return work->g_fileLines;
    }

    ParsedTable Load(const std::string& bytes)
    {
        Read(bytes);
        return ParseTableLines(*work);
    }

    std::vector<double> Row(int row) const
    {
        const auto& cells = work->g_table[row];
        return {cells.begin(), cells.begin() + work->g_colCount};
    }

    TempDir dir;
    std::unique_ptr<WorkState> work = std::make_unique<WorkState>();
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

const std::string k999(999, '7');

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

TEST_F(TableReader, KeepsTheFirstTenThousandLinesAndReadsTheRest)
{
    std::string bytes;
    for (int i = 1; i <= 10005; ++i)
        bytes += std::to_string(i) + "\n";
    const Lines lines = Read(bytes);
    ASSERT_EQ(lines.size(), 10000u);
    EXPECT_EQ(lines.back(), "10000\n");
}

TEST_F(TableReader, AFailedOpenChangesNothing)
{
    Load("1 2\n");
    std::string reason;
    EXPECT_FALSE(ReadTableLines(*work, (dir.Path() / "missing.txt").string(), reason));
    EXPECT_NE(reason.find("missing.txt"), std::string::npos) << reason;
    EXPECT_LE(reason.size(), 255u);
    EXPECT_EQ(work->g_fileLines, Lines{"1 2\n"});

    EXPECT_FALSE(ReadTableLines(*work, dir.Path().string(), reason));
    EXPECT_FALSE(ReadTableLines(*work, "", reason));
    EXPECT_EQ(work->g_fileLines, Lines{"1 2\n"});
}

TEST_F(TableReader, TheReasonIsCutTo255Characters)
{
    std::string reason;
    EXPECT_FALSE(ReadTableLines(*work, (dir.Path() / std::string(240, 'n')).string(), reason));
    EXPECT_EQ(reason.size(), 255u);
}

TEST_F(TableReader, ParsesFieldsAtEverySeparator)
{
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
    const ParsedTable parsed = Load("1 2 3\n4 5 6\n\n");
    EXPECT_TRUE(parsed.completed);
    EXPECT_EQ(work->g_rowCount, 3);
    EXPECT_EQ(work->g_colCount, 0);
    EXPECT_TRUE(parsed.listLines.empty());
}

TEST_F(TableReader, ABlankLineInTheMiddleIsARowOfZeros)
{
    Load("1 2\n9 9\n");
    Load("1 2\n\n3 4\n");
    EXPECT_EQ(work->g_rowCount, 3);
    EXPECT_EQ(Row(1), (std::vector<double>{0, 0}));
    EXPECT_EQ(Row(2), (std::vector<double>{3, 4}));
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
    const std::string line = std::string(997, ' ') + "12345\n";
    Load(line);
    EXPECT_EQ(work->g_rowCount, 2);
    EXPECT_EQ(work->g_table[0][0], 12);
    EXPECT_EQ(work->g_table[1][0], 345);
}

std::string Numbers(int count, int from = 1)
{
    std::string line;
    for (int i = 0; i < count; ++i)
        line += std::to_string((from + i) % 10) + (i + 1 < count ? " " : "\n");
    return line;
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
