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

}  // namespace

}  // namespace torv
