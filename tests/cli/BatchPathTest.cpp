#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/model/Cp1251.h"
#include "tests/support/BadTables.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

namespace fs = std::filesystem;

const std::string kTable = "1 0\n2 1\n3 1\n";
const std::string kOtherTable = "7 8 9\n";

bool HasResults(const fs::path& dir)
{
    return fs::exists(dir / "Torv.txt") && fs::exists(dir / "ZnW.txt") && fs::exists(dir / "RImp.txt");
}

// The first line of Torv.txt, as UTF-8.
std::string ReportHeader(const fs::path& dir)
{
    const std::string bytes = ReadBytes(dir / "Torv.txt");
    return Utf8FromCp1251(bytes.substr(0, bytes.find("\r\n")));
}

// "link/.." is the parent of the link's target, as for every other program:
// the table is read there and the results are written beside it, while the
// texts show the path as written.
TEST(BatchPath, ADotDotAfterALinkMeansWhatItMeansToTheKernel)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "real" / "inner");
    fs::create_directory_symlink(dir.Path() / "real" / "inner", dir.Path() / "link");
    dir.Write("real/t.txt", kTable);
    dir.Write("t.txt", kOtherTable);

    const ProcessResult list = RunProcess(TorvExecutable(), {"link/../t.txt", "--list"}, dir.Path().string());
    EXPECT_EQ(list.out, "X1;  ->1.;\nX2;  ->0.;\n");

    const ProcessResult run = RunProcess(TorvExecutable(), {"link/../t.txt", "--target", "2"}, dir.Path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(HasResults(dir.Path() / "real"));
    EXPECT_FALSE(fs::exists(dir.Path() / "Torv.txt"));
    EXPECT_EQ(ReadBytes(dir.Path() / "t.txt"), kOtherTable);
    EXPECT_EQ(ReportHeader(dir.Path() / "real"), "Импликации ПРЯМЫЕ из файла : " + (dir.Path() / "t.txt").string());
}

// The texts show "?" for what Windows-1251 cannot hold; the files are
// still read and written by their own names, never by that spelling.
TEST(BatchPath, APathThatWindows1251CannotHoldIsReadAndWritten)
{
    TempDir dir;
    fs::create_directory(dir.Path() / "über");
    fs::create_directory(dir.Path() / "?ber");
    dir.Write("über/t.txt", kTable);
    dir.Write("?ber/t.txt", kOtherTable);

    const ProcessResult run = RunProcess(TorvExecutable(), {"über/t.txt", "--target", "2"}, dir.Path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(HasResults(dir.Path() / "über"));
    EXPECT_FALSE(fs::exists(dir.Path() / "?ber" / "Torv.txt"));
    const std::string shown = (dir.Path() / "?ber").string();
    EXPECT_EQ(ReportHeader(dir.Path() / "über"), "Импликации ПРЯМЫЕ из файла : " + shown + "/t.txt");
    EXPECT_NE(run.err.find("Результат в файле: " + shown + "/Torv.txt"), std::string::npos) << run.err;

    fs::create_directory(dir.Path() / "out✓");
    fs::create_directory(dir.Path() / "out?");
    const ProcessResult out =
        RunProcess(TorvExecutable(), {"über/t.txt", "--target", "2", "--out", "out✓"}, dir.Path().string());
    EXPECT_EQ(out.exitStatus, 0) << out.err;
    EXPECT_TRUE(HasResults(dir.Path() / "out✓"));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "out?"));
    const std::string shownOut = (dir.Path() / "out?" / "Torv.txt").string();
    EXPECT_NE(out.err.find("Результат в файле: " + shownOut + ". "), std::string::npos) << out.err;

    // A name that is not even UTF-8.
    fs::create_directory(dir.Path() / "b\xff");
    dir.Write("b\xff/t.txt", kTable);
    const ProcessResult bytes = RunProcess(TorvExecutable(), {"b\xff/t.txt", "--target", "2"}, dir.Path().string());
    EXPECT_EQ(bytes.exitStatus, 0) << bytes.err;
    EXPECT_TRUE(HasResults(dir.Path() / "b\xff"));
    EXPECT_EQ(ReportHeader(dir.Path() / "b\xff"), "Импликации ПРЯМЫЕ из файла : " + (dir.Path() / "b?" / "t.txt").string());
}

// A working folder deeper than an absolute path may be: the shell reaches
// it one step at a time, and a relative path from there opens the table and
// writes the results.
TEST(BatchPath, ATableBelowAFolderDeeperThanPathMaxIsReadAndWritten)
{
    TempDir dir;
    const std::string step(200, 'd');
    const std::string script =
        "for i in $(seq 25); do mkdir " + step + " && cd -P " + step + " || exit 9; done; printf '" + "1 0\\n2 1\\n3 1\\n" +
        "' > t.txt && \"$0\" t.txt --list && \"$0\" t.txt --target 2 >/dev/null; status=$?; "
        "ls Torv.txt ZnW.txt RImp.txt; exit $status";
    const ProcessResult run = RunProcess("/bin/sh", {"-c", script, TorvExecutable()}, dir.Path().string());
    // The tree is deeper than the removal of the folder can walk by full paths.
    RunProcess("/bin/rm", {"-rf", step}, dir.Path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "X1;  ->1.;\nX2;  ->0.;\nRImp.txt\nTorv.txt\nZnW.txt\n");
}

}  // namespace

}  // namespace torv
