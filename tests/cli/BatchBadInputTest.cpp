#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/BadTables.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class BatchBadTable : public testing::TestWithParam<BadTable> {};

TEST_P(BatchBadTable, ListsTheVariablesOrSaysWhyNot)
{
    const BadTable& table = GetParam();
    if (table.needsUnreadableFiles && !CanMakeUnreadableFiles())
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const auto path = table.make(dir);
    const ProcessResult run = RunProcess(TorvExecutable(), {path.string(), "--list"}, dir.Path().string());

    EXPECT_EQ(run.out, Joined(table.listLines));
    if (table.listLines.empty()) {
        EXPECT_EQ(run.exitStatus, 1);
        // Even where the window shows no message, the command says why.
        EXPECT_FALSE(run.err.empty());
        if (!table.message.empty()) {
            EXPECT_EQ(run.err.rfind(table.message, 0), 0u) << run.err;
        }
    } else {
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, BatchBadTable, testing::ValuesIn(BadTables()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchList, NamesTheLineThatHoldsTooManyFields)
{
    TempDir dir;
    const auto path = WriteTable(dir, "1 2\n3 4\n" + FieldsLine(201));
    const ProcessResult run = RunProcess(TorvExecutable(), {path.string(), "--list"}, dir.Path().string());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("Строка 3 "), std::string::npos) << run.err;
}

TEST(BatchList, AnEmptyTablePathFailsTheOpen)
{
    TempDir dir;
    const ProcessResult run = RunProcess(TorvExecutable(), {"", "--list"}, dir.Path().string());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err.rfind(kOpenFailed, 0), 0u) << run.err;
}

TEST(BatchList, ReadsARelativePathAndCrLfLines)
{
    TempDir dir;
    dir.Write("t.txt", "0.1,2;3\r\n\r\n4 5 6\r\n");
    const ProcessResult run = RunProcess(TorvExecutable(), {"t.txt", "--list"}, dir.Path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "X1;  ->0.10000000000000001;\nX2;  ->2.;\nX3;  ->3.;\n");
}

}  // namespace
