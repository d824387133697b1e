/*
 * Runs the command-line program as a child process on malformed tables, an empty path and endless
 * pipes, and checks its exit status, its two output streams and the files it leaves. The
 * parameterized tests take their tables from BadTables(): make writes one into a fresh temporary
 * directory, and an empty listLines marks a table that must be refused with status 1. The same
 * case goes through a listing and a full run, so both must agree on which tables are refused. The
 * remaining tests write a table of their own or feed the program through a shell.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/BadTables.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    // The last line gets its newline too, and an empty list gives an empty text: a refused table
    // must print nothing at all on standard output.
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
        // A case without a message asks just for some text on standard error. One with a message
        // must begin with it: rfind from position 0 matches at the start or not at all.
        if (!table.message.empty()) {
            EXPECT_EQ(run.err.rfind(table.message, 0), 0u) << run.err;
        }
    } else {
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        // Cells without a number, and rows of another width than the last
        // line, are named after the table's own message, and nothing else is.
        const std::string message = table.message.empty() ? "" : table.message + "\n";
        EXPECT_EQ(run.err.substr(0, message.size()), message);
        // substr throws when it starts past the end. A failed EXPECT does not stop the test, so an
        // output shorter than the message still gets here, and min turns it into an empty rest.
        std::istringstream rest(run.err.substr(std::min(message.size(), run.err.size())));
        for (std::string line; std::getline(rest, line);)
            EXPECT_TRUE(line.starts_with("torv: ") && (line.find(" no number and read") != std::string::npos ||
                                                       line.find(" another number of fields than ") != std::string::npos))
                << line;
    }
}

std::set<std::string> FileNames(const std::filesystem::path& dir)
{
    // directory_iterator gives its entries in no fixed order; the set makes two listings
    // comparable. Subdirectories are named but not entered.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_P(BatchBadTable, ARunOnItCompletesOrWritesNothing)
{
    const BadTable& table = GetParam();
    if (table.needsUnreadableFiles && !CanMakeUnreadableFiles())
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const auto path = table.make(dir);
    const auto before = FileNames(dir.Path());
    // file_size throws on a missing path or a directory, so the kind of file is asked first and 0
    // fills in for the others.
    const auto size = std::filesystem::is_regular_file(path) ? std::filesystem::file_size(path) : 0;
    const ProcessResult run = RunProcess(TorvExecutable(), {path.string(), "--target", "1"}, dir.Path().string());

    // For a refused table this stays the listing from before the run, so one new file is enough to
    // fail the test.
    auto expected = before;
    if (table.listLines.empty()) {
        EXPECT_EQ(run.exitStatus, 1);
    } else {
        // A table of zeros holds no target row for the value 1.0: the run
        // reports that and writes its files, but fails.
        const bool noTargetRows = run.err.find("Нет целевых строк.") != std::string::npos;
        EXPECT_EQ(run.exitStatus, noTargetRows ? 1 : 0) << run.err;
        EXPECT_TRUE(run.err.ends_with(" сек.\n")) << run.err;
        expected.insert({"Torv.txt", "ZnW.txt", "RImp.txt"});
    }
    // No partial file is left behind, and the table keeps its size.
    EXPECT_EQ(FileNames(dir.Path()), expected);
    if (std::filesystem::is_regular_file(path)) {
        EXPECT_EQ(std::filesystem::file_size(path), size);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, BatchBadTable, testing::ValuesIn(BadTables()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchRun, ACompleteRunLeavesTheTableAsItWas)
{
    TempDir dir;
    const std::string bytes = "1 2 3\r\n0 2 4\r\n1 5 6\r\n0 7 1";
    const auto path = WriteTable(dir, bytes);
    // The bytes show a table written back with other line ends or a newline added at its end; the
    // time of writing also shows one written back unchanged.
    const auto written = std::filesystem::last_write_time(path);
    for (const char* option : {"--numbers", "--inverse"}) {
        const ProcessResult run = RunProcess(TorvExecutable(), {path.string(), "--target", "1", option}, dir.Path().string());
        EXPECT_EQ(run.exitStatus, 0) << run.err;
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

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
    // Comma, semicolon and space each part two fields, and the blank line is no row. The listing
    // shows the fields of the first row, 0.1 with 17 significant digits.
    dir.Write("t.txt", "0.1,2;3\r\n\r\n4 5 6\r\n");
    const ProcessResult run = RunProcess(TorvExecutable(), {"t.txt", "--list"}, dir.Path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "X1;  ->0.10000000000000001;\nX2;  ->2.;\nX3;  ->3.;\n");
}

// A pipe that never ends, given as /dev/stdin: the command reads the lines
// a table holds, says that more were dropped, and ends.
TEST(BatchList, AnEndlessPipeIsReadAsItsFirstLines)
{
    TempDir dir;
    // After -c and its script, sh takes the next word as $0, so the program's path needs no
    // quoting inside the script. The pipeline's status is that of its last command, the program,
    // not that of yes, which ends when the pipe closes.
    const ProcessResult run =
        RunProcess("/bin/sh", {"-c", "yes '1 2 3' | \"$0\" /dev/stdin --list", TorvExecutable()}, dir.Path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "X1;  ->1.;\nX2;  ->2.;\nX3;  ->3.;\n");
    EXPECT_EQ(run.err, kLinesDropped + "\n");
}

// The row limit names itself in the message; the usual one keeps the
// usual text.
TEST(BatchList, AnEndlessPipeIsReadUpToTheRowLimitGiven)
{
    // One limit is the usual one, one lies above it and one below. 12345 is written in groups of
    // three digits, 999 has nothing to group.
    const struct {
        const char* limit;
        std::string message;
    } cases[] = {
        {"10000", kLinesDropped},
        {"12345", "В таблице больше 12 345 строк: прочитаны только первые 12 345."},
        {"999", "В таблице больше 999 строк: прочитаны только первые 999."},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const ProcessResult run = RunProcess(
            "/bin/sh", {"-c", "yes '1 2 3' | \"$0\" /dev/stdin --list --max-rows \"$1\"", TorvExecutable(), c.limit},
            dir.Path().string());
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, "X1;  ->1.;\nX2;  ->2.;\nX3;  ->3.;\n");
        EXPECT_EQ(run.err, c.message + "\n") << c.limit;
    }
}

}  // namespace

}  // namespace torv
