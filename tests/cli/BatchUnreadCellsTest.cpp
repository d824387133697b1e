#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

struct CellsRun {
    ProcessResult process;
    std::string rimp;
};

CellsRun RunOn(const std::string& table, std::vector<std::string> args)
{
    TempDir dir;
    dir.Write("t.txt", table);
    args.insert(args.begin(), "t.txt");
    CellsRun run{RunProcess(TorvExecutable(), args, dir.Path().string()), ""};
    if (std::filesystem::exists(dir.Path() / "RImp.txt"))
        run.rimp = ReadBytes(dir.Path() / "RImp.txt");
    return run;
}

// Fields without a number read 0 as always, but the command says how many
// there are and where the first is, once per table; the files are those of
// a table with 0 in their place.
TEST(BatchUnreadCells, AreCountedAndNamedOnceAndReadAsZero)
{
    struct Case {
        std::string cells;  // the third row's first two fields
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"? NA", "torv: 2 cells of t.txt hold no number and read as 0, the first in row 3, column 1\n"},
        {"0 x7", "torv: 1 cell of t.txt holds no number and reads as 0, the first in row 3, column 2\n"},
        {"- .", "torv: 2 cells of t.txt hold no number and read as 0, the first in row 3, column 1\n"},
        {"12abc -.5", ""},
        {"0 0", ""},
    };
    const std::string before = "1 4 1\n2 5 0\n";
    const std::string after = " 1\n3 3 0\n";
    const CellsRun zeros = RunOn(before + "0 0" + after, {"--target", "3"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        const CellsRun run = RunOn(before + c.cells + after, {"--target", "3"});
        EXPECT_EQ(run.process.err.substr(0, c.warning.size()), c.warning);
        EXPECT_EQ(run.process.err.find("no number", c.warning.size()), std::string::npos) << run.process.err;
        if (c.cells != "12abc -.5") {
            EXPECT_EQ(run.rimp, zeros.rimp);
        }
        EXPECT_EQ(run.process.exitStatus, 0);
    }
    // The test table is named on its own.
    const CellsRun tested = RunOn(before + "? 0" + after, {"--target", "3", "--test", "t.txt"});
    const std::string once = "torv: 1 cell of t.txt holds no number and reads as 0, the first in row 3, column 1\n";
    EXPECT_EQ(tested.process.err.substr(0, 2 * once.size()), once + once);
}

TEST(BatchUnreadCells, AValueWithoutANumberIsNamed)
{
    const std::string table = "1 0\n2 1\n3 0\n";
    EXPECT_EQ(RunOn(table, {"--target", "2", "--value", "setosa"}).process.err.substr(0, 54),
              "torv: the value setosa holds no number and reads as 0\n");
    EXPECT_EQ(RunOn(table, {"--target", "2", "--value", "1abc"}).process.err.find("no number"), std::string::npos);
}

// The last line fixes the columns: a row with fewer fields reads 0 in the
// rest, one with more loses those past the last column, a blank line is a
// row of zeros; a line longer than a row may be is cut into rows. The command says how many rows differ and which is first,
// the files being those of the table as read.
TEST(BatchUnreadCells, RowsOfAnotherWidthThanTheLastLineAreNamed)
{
    struct Case {
        std::string table;
        std::string warning;  // the start of standard error
    };
    const std::string tail = " (a missing field reads 0, a field past column 3 is left out)\n";
    std::string longLine;
    for (int field = 0; field < 100; ++field)
        longLine += "1234567890 ";
    const std::vector<Case> cases = {
        {"1 4 1\n2 5\n3 3 0\n",
         "torv: 1 row of t.txt holds another number of fields than the 3 of its last line, which fix the columns; "
         "the first, row 2, holds 2" + tail},
        {"1 4 1 9\n\n2 5 0\n3 3 0\n",
         "torv: 2 rows of t.txt hold another number of fields than the 3 of its last line, which fix the columns; "
         "the first, row 1, holds 4" + tail},
        {"1 4 1\n2 5 0\n3 3 0\n", ""},
        // A line cut into rows for its length: its pieces are not counted.
        {longLine + "\n2 5 0\n3 3 0\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const CellsRun run = RunOn(c.table, {"--target", "3"});
        EXPECT_EQ(run.process.err.substr(0, c.warning.size()), c.warning);
        EXPECT_EQ(run.process.err.find("number of fields", c.warning.size()), std::string::npos) << run.process.err;
    }
    const CellsRun listed = RunOn("x y z\n1 2\n3 4 5\n", {"--list", "--header"});
    EXPECT_EQ(listed.process.err,
              "torv: 1 row of t.txt holds another number of fields than the 3 of its last line, which fix the columns; "
              "the first, row 1, holds 2" + tail);
}

}  // namespace

}  // namespace torv
