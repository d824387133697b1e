/*
 * Runs the torv executable in temporary folders and checks what it says and leaves behind when its
 * result files can or cannot be written. A test first prepares the folder with a table and, where
 * needed, an obstacle or earlier results, then starts the program there through RunProcess and
 * compares exit status, messages and folder contents. Without --out the results go beside the
 * table, so most obstacles are put there. The expected listings are in byte order, with capitals
 * before small letters.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/RunProcess.h"
#include "tests/support/NonRegularNodes.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace fs = std::filesystem;

namespace {

// The line end is part of the text, so comparing this many leading bytes of the error output also
// proves that the message stands alone on the first line.
const std::string kCannotOpen = "Невозможно открыть выходной файл.\n";
// Six rows of three columns. The tests pass --target 3, whose values are 0 or 1: the rows "5 1 1"
// and "6 0 1" have 1, the other four have 0.
const std::string kTable = "3 0 0\n7 1 0\n5 1 1\n4 2 0\n6 0 1\n9 1 0\n";

// A missing output folder is named before the run, which then never starts.
TEST(ResultFilesThroughTorv, AMissingOutputDirectoryFailsBeforeTheRun)
{
    TempDir dir;
    dir.Write("table.txt", kTable);
    // Only the path is built here; the folder itself is not created.
    const std::string missing = (dir.Path() / "missing").string();

    const ProcessResult result =
        RunProcess(TorvExecutable(), {"table.txt", "--target", "3", "--out", missing}, dir.Path().string());

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "torv: the folder " + missing + " of --out does not exist\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadBytes(dir.Path() / "table.txt"), kTable);
    // The listing also shows that the run did not create the missing folder itself.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"table.txt"}));
}

// The status line names the Torv.txt written, also for a relative folder,
// whose absolute path it gives; Torv.txt itself names the table.
TEST(ResultFilesThroughTorv, TheStatusNamesTheTorvTxtInTheOutputFolder)
{
    TempDir dir;
    dir.Write("table.txt", kTable);
    fs::create_directory(dir.Path() / "out");

    const ProcessResult result = RunProcess(TorvExecutable(), {"table.txt", "--target", "3", "--out", "out"}, dir.Path().string());

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // The expected text stops before the elapsed time, which differs from run to run. Searching
    // backwards from position 0 can match only at the very start, so the result is 0 or npos.
    const std::string status = " Результат в файле: " + (dir.Path() / "out" / "Torv.txt").string() + ".  Время выполнения :";
    EXPECT_EQ(result.err.rfind(status, 0), 0u) << result.err;
    EXPECT_EQ(FolderEntries(dir.Path() / "out"), (std::vector<std::string>{"RImp.txt", "Torv.txt", "ZnW.txt"}));
    // The table's own folder gains nothing: with --out the three files go to the given folder
    // alone.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"out", "table.txt"}));
    const std::string header = "Импликации ПРЯМЫЕ из файла : " + (dir.Path() / "table.txt").string();
    EXPECT_EQ(result.out.rfind(header + "\n", 0), 0u) << result.out;
}

// With no --out the table's folder is also the output folder, so a folder that takes no new file
// has to fail the run without touching the table.
TEST(ResultFilesThroughTorv, AReadOnlyTableFolderFailsWithTheMessageAndKeepsTheTable)
{
    TempDir dir;
    dir.Write("table.txt", kTable);
    // Made after the table is written, since the folder takes no new file from here on. Being
    // declared after dir, it is also destroyed before it.
    const UnwritableFile readOnly(dir.Path());
    if (!readOnly.Available())
        GTEST_SKIP() << "no way to keep this process from writing into a folder here";

    const ProcessResult result = RunProcess(TorvExecutable(), {"table.txt", "--target", "3"}, dir.Path().string());

    // Root is stopped by the folder's attribute, anyone else by its mode.
    const std::string why = std::strerror(::geteuid() == 0 ? EPERM : EACCES);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err.substr(0, kCannotOpen.size()), kCannotOpen);
    // Only the end is compared, because the status line before it holds the elapsed time.
    EXPECT_TRUE(result.err.ends_with("\ntorv: no result file was written: the folder " + dir.Path().string() +
                                     " takes no new file: " + why + "; --out DIR writes them elsewhere\n"))
        << result.err;
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"table.txt"}));
}

// The message of a result file that cannot be opened names none, and the
// status still names Torv.txt; the line after it says why none was written.
TEST(ResultFilesThroughTorv, AResultFileThatCannotBeOpenedIsExplained)
{
    struct Case {
        // The name under which kTable is saved, and the argument that names it to the program.
        std::string table;
        std::string folderInPlace;  // a folder at a result file's name
        // Extra arguments, put after the common ones; when there are none the results go beside
        // the table.
        std::vector<std::string> out;
        std::string why;            // after "torv: no result file was written: "
    };
    // The advice to use --out is expected only in the first two cases. The third already passes
    // the option, so its message ends at "is a folder".
    const std::vector<Case> cases = {
        {"Torv.txt", "", {}, "DIR/Torv.txt is the table itself; --out DIR writes them elsewhere"},
        {"table.txt", "ZnW.txt", {}, "DIR/ZnW.txt is a folder; --out DIR writes them elsewhere"},
        {"table.txt", "out/RImp.txt", {"--out", "out"}, "DIR/out/RImp.txt is a folder"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write(c.table, kTable);
        // Made in every case, because create_directory below adds a single level and
        // "out/RImp.txt" needs its parent to exist.
        fs::create_directories(dir.Path() / "out");
        if (!c.folderInPlace.empty())
            fs::create_directory(dir.Path() / c.folderInPlace);
        std::vector<std::string> args = {c.table, "--target", "3"};
        args.insert(args.end(), c.out.begin(), c.out.end());
        const ProcessResult result = RunProcess(TorvExecutable(), args, dir.Path().string());
        std::string why = c.why;
        // Swaps the three letters DIR for the real folder, which is known only now, so each
        // expected text has to begin with them.
        why.replace(0, 3, dir.Path().string());
        EXPECT_EQ(result.exitStatus, 1) << c.why;
        EXPECT_EQ(result.err.substr(0, kCannotOpen.size()), kCannotOpen) << result.err;
        // " сек." closes the status line after the elapsed time, so this tail pins the order of
        // the two lines without fixing the time.
        EXPECT_TRUE(result.err.ends_with(" сек.\ntorv: no result file was written: " + why + "\n")) << result.err;
    }
}

// The line after the message says what stands at the name: a link to a
// regular file is still a link, never followed.
TEST(ResultFilesThroughTorv, WhatStandsInAResultFilesPlaceIsNamed)
{
    // Expected wording for each kind of node, looked up by the node's name.
    const std::map<std::string, std::string> words = {{"LinkToAFile", "is a symbolic link"},
                                                      {"DanglingLink", "is a symbolic link"},
                                                      {"LinkToADevice", "is a symbolic link"},
                                                      {"Fifo", "is not a regular file"},
                                                      {"Directory", "is a folder"}};
    for (const NonRegularNode& node : NonRegularNodes()) {
        // A kind added to NonRegularNodes without a wording here fails with its name, where at()
        // below would throw.
        ASSERT_TRUE(words.contains(node.name)) << node.name;
        // Both folders are new in each round, so a node of one kind cannot be in the way of the
        // next.
        TempDir dir;
        TempDir outside;
        dir.Write("table.txt", kTable);
        node.make(dir.Path() / "RImp.txt", outside.Path());

        const ProcessResult result = RunProcess(TorvExecutable(), {"table.txt", "--target", "3"}, dir.Path().string());

        EXPECT_EQ(result.exitStatus, 1) << node.name;
        EXPECT_TRUE(result.err.ends_with(" сек.\ntorv: no result file was written: " + (dir.Path() / "RImp.txt").string() +
                                         " " + words.at(node.name) + "; --out DIR writes them elsewhere\n"))
            << node.name << ": " << result.err;
    }
}

// A table saved as Torv.txt is not overwritten by the report of a run on it.
TEST(ResultFilesThroughTorv, ATableNamedAsAResultFileIsLeftAsItWas)
{
    TempDir dir;
    dir.Write("Torv.txt", kTable);

    const ProcessResult result = RunProcess(TorvExecutable(), {"Torv.txt", "--target", "3"}, dir.Path().string());

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err.substr(0, kCannotOpen.size()), kCannotOpen);
    EXPECT_EQ(ReadBytes(dir.Path() / "Torv.txt"), kTable);
    // ZnW.txt and RImp.txt are absent too: the clash over one name holds back the whole set.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"Torv.txt"}));
}

// The file size limit stops the write of Torv.txt midway, as a full disk
// would; the list goes to /dev/null, which the limit does not touch.
TEST(ResultFilesThroughTorv, AWriteFailingMidwayEndsTheRunWithItsMessageAndLeavesNoCutFile)
{
    TempDir dir;
    const fs::path cases = fs::path(TORV_SOURCE_DIR) / "tests" / "golden" / "cases" / "biopsy-masked";
    fs::copy_file(cases / "biopsy.txt", dir.Path() / "biopsy.txt");
    // Stands for the result of a previous run, which has to survive the failing one byte for byte.
    dir.Write("Torv.txt", "an earlier result\r\n");

    // Bash counts ulimit -f in blocks of 1024 bytes, so a file may grow to 2048 bytes. Crossing
    // the limit normally kills the process with SIGXFSZ; the empty trap ignores that signal, exec
    // passes this on, and the write fails with an error instead. The argument after the script
    // becomes $0, the executable, and the rest become "$@". Because of exec, the exit status is
    // the program's own.
    const ProcessResult result = RunProcess(
        "/bin/bash",
        {"-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\" >/dev/null", TorvExecutable(), "biopsy.txt",
         "--target", "10", "--mask", "1,5", "--numbers"},
        dir.Path().string());

    EXPECT_EQ(result.exitStatus, 1);
    const std::string torvPath = (dir.Path() / "Torv.txt").string();
    // The whole error output is compared, which is possible because the status line here ends
    // without an elapsed time. "File too large" is the system's text for EFBIG.
    EXPECT_EQ(result.err, "Не удалось записать выходной файл " + torvPath + " : File too large\n" +
                              " Результат в файле: " + torvPath + ". \n");
    EXPECT_EQ(ReadBytes(dir.Path() / "Torv.txt"), "an earlier result\r\n");
    // No partly written file is left under another name either.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"Torv.txt", "biopsy.txt"}));
}

const std::vector<std::string> kResultNames = {"Torv.txt", "ZnW.txt", "RImp.txt"};

// Gives each file its own text, such as "earlier ZnW.txt" in ZnW.txt, so that a file put under the
// wrong name would show as well. Each stream is a temporary that closes at the end of its
// statement, so the bytes are in the file before a run starts.
void WriteEarlierSet(const fs::path& folder)
{
    for (const std::string& name : kResultNames)
        std::ofstream(folder / name) << "earlier " << name;
}

// Checks the files that WriteEarlierSet left. A name that is missing or holds something other than
// a regular file is passed over, so callers compare the folder's listing too.
void ExpectEarlierSet(const fs::path& folder)
{
    for (const std::string& name : kResultNames) {
        // symlink_status looks at the link itself. Following it would take a link to a regular
        // file for one of the earlier files and compare the wrong bytes.
        if (fs::is_regular_file(fs::symlink_status(folder / name))) {
            EXPECT_EQ(ReadBytes(folder / name), "earlier " + name) << name;
        }
    }
}

// The run's list and its failure are the same whatever stands in ZnW.txt's
// place; what is there stays, and so does the earlier Torv.txt and RImp.txt.
class NodeAsZnWThroughTorv : public testing::TestWithParam<NonRegularNode> {};

TEST_P(NodeAsZnWThroughTorv, FailsWithTheMessageAndReplacesNothing)
{
    TempDir dir;
    TempDir outside;
    dir.Write("table.txt", kTable);
    fs::create_directory(dir.Path() / "out");
    fs::create_directory(dir.Path() / "good");
    WriteEarlierSet(dir.Path() / "out");
    // The name has to be free before the node can be made there.
    fs::remove(dir.Path() / "out" / "ZnW.txt");
    GetParam().make(dir.Path() / "out" / "ZnW.txt", outside.Path());
    // The same run into an empty folder; its standard output is the reference for the failing run.
    const ProcessResult good =
        RunProcess(TorvExecutable(), {"table.txt", "--target", "3", "--out", "good"}, dir.Path().string());

    const ProcessResult result =
        RunProcess(TorvExecutable(), {"table.txt", "--target", "3", "--out", "out"}, dir.Path().string());

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err.substr(0, kCannotOpen.size()), kCannotOpen);
    EXPECT_EQ(result.out, good.out);
    ExpectEarlierSet(dir.Path() / "out");
    EXPECT_EQ(FolderEntries(dir.Path() / "out"), (std::vector<std::string>{"RImp.txt", "Torv.txt", "ZnW.txt"}));
    // Files that the node's maker put outside keep their content, which shows that the run did not
    // write through a link.
    for (const auto& entry : fs::directory_iterator(outside.Path()))
        EXPECT_EQ(ReadBytes(entry.path()), "precious");
}

// The node's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EachKind, NodeAsZnWThroughTorv, testing::ValuesIn(NonRegularNodes()),
                         [](const auto& info) { return info.param.name; });

// Torv.txt and ZnW.txt could be replaced here and RImp.txt could not, so a run that replaced files
// one by one would leave a mix of new and earlier results.
TEST(ResultFilesThroughTorv, AnUnwritableLaterFileKeepsTheEarlierSetWhole)
{
    TempDir dir;
    dir.Write("table.txt", kTable);
    WriteEarlierSet(dir.Path());
    // Made after WriteEarlierSet, which itself has to write RImp.txt.
    const UnwritableFile unwritable(dir.Path() / "RImp.txt");
    if (!unwritable.Available())
        GTEST_SKIP() << "no way to keep this process from writing a file here";

    const ProcessResult result = RunProcess(TorvExecutable(), {"table.txt", "--target", "3"}, dir.Path().string());

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err.substr(0, kCannotOpen.size()), kCannotOpen);
    // The system's reason that follows is left out of the comparison.
    const std::string why = "\ntorv: no result file was written: " + (dir.Path() / "RImp.txt").string() + " cannot be written: ";
    EXPECT_NE(result.err.find(why), std::string::npos) << result.err;
    ExpectEarlierSet(dir.Path());
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"RImp.txt", "Torv.txt", "ZnW.txt", "table.txt"}));
}

// Root running in a user's folder must leave files that the user's own next
// run can replace.
TEST(ResultFilesThroughTorv, ARootRunInAUsersFolderLeavesTheUsersFiles)
{
    // Only root can give the folder to another user and then run the program as that user.
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv";
    TempDir dir;
    dir.Write("table.txt", kTable);
    // The folder alone changes hands; table.txt keeps its owner and just has to be readable for
    // the user.
    ASSERT_EQ(::chown(dir.Path().c_str(), 65534, 65534), 0);
    const std::vector<std::string> asUser = {"--reuid=65534", "--regid=65534", "--clear-groups", TorvExecutable(),
                                             "table.txt", "--target", "3"};
    // The user's run comes first, so that root's run below replaces files that the user already
    // owns.
    ASSERT_EQ(RunProcess("/usr/bin/setpriv", asUser, dir.Path().string()).exitStatus, 0);

    ASSERT_EQ(RunProcess(TorvExecutable(), {"table.txt", "--target", "3"}, dir.Path().string()).exitStatus, 0);

    // Root's run has just written these files, yet owner and group have to be the user's.
    for (const std::string& name : kResultNames) {
        struct stat status {};
        ASSERT_EQ(::stat((dir.Path() / name).c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 65534u) << name;
        EXPECT_EQ(status.st_gid, 65534u) << name;
    }
    // Proves the point in practice: the user can replace what root's run left.
    EXPECT_EQ(RunProcess("/usr/bin/setpriv", asUser, dir.Path().string()).exitStatus, 0);
}

}  // namespace

}  // namespace torv
