#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/SetJournal.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

namespace fs = std::filesystem;

const std::string kTable = "1 0 5\n2 1 6\n3 1 7\n4 0 8\n";
const std::string kEarlier = "earlier\r\n";

// A folder with the table t.txt, a second table u.txt, a model m.json of a
// run on t.txt, earlier result files, a link l.txt to t.txt, a hard link
// h.txt to it and a sub-folder sub.
struct Folder {
    Folder()
    {
        dir.Write("t.txt", kTable);
        dir.Write("u.txt", kTable);
        fs::create_directory(dir.Path() / "sub");
        const ProcessResult made = Run({"t.txt", "--target", "2", "--model", "m.json"});
        EXPECT_EQ(made.exitStatus, 0) << made.err;
        for (const char* name : {"Torv.txt", "ZnW.txt", "RImp.txt"})
            dir.Write(name, kEarlier);
        fs::create_symlink("t.txt", dir.Path() / "l.txt");
        fs::create_hard_link(dir.Path() / "t.txt", dir.Path() / "h.txt");
        before = Contents();
    }
    ProcessResult Run(const std::vector<std::string>& args) const
    {
        return RunProcess(TorvExecutable(), args, dir.Path().string());
    }
    std::vector<std::string> Contents() const
    {
        std::vector<std::string> all;
        for (const std::string& name : FolderEntries(dir.Path()))
            all.push_back(name + "=" + (fs::is_regular_file(dir.Path() / name) ? ReadBytes(dir.Path() / name) : ""));
        return all;
    }
    TempDir dir;
    std::vector<std::string> before;
};

// Every output named as an input or as another output, by any spelling of
// its path: a usage error that names both, and nothing is written.
TEST(BatchOutputs, AnOutputNamingAnInputOrAnotherOutputIsAUsageErrorAndWritesNothing)
{
    struct Case {
        std::vector<std::string> args;
        std::string names;  // the start of the message
    };
    const std::vector<Case> cases = {
        {{"t.txt", "--target", "2", "--model", "t.txt"}, "--model t.txt is the input TABLE t.txt"},
        {{"t.txt", "--target", "2", "--model", "sub/../t.txt"}, "--model sub/../t.txt is the input TABLE t.txt"},
        {{"t.txt", "--target", "2", "--model", "l.txt"}, "--model l.txt is the input TABLE t.txt"},
        {{"t.txt", "--target", "2", "--model", "h.txt"}, "--model h.txt is the input TABLE t.txt"},
        {{"t.txt", "--target", "2", "--test", "u.txt", "--report", "./u.txt"}, "--report ./u.txt is the input TABLE2 u.txt"},
        {{"t.txt", "--target", "2", "--model", "Torv.txt"}, "the result file ./Torv.txt is the output --model Torv.txt"},
        {{"t.txt", "--target", "2", "--model", "new.json", "--test", "u.txt", "--report", "./sub/../new.json"},
         "--report ./sub/../new.json is the output --model new.json"},
        {{"t.txt", "--target", "2", "--out", "sub", "--model", "sub/RImp.txt"},
         "the result file sub/RImp.txt is the output --model sub/RImp.txt"},
        {{"t.txt", "--target", "2", "--cv", "2", "--report", "t.txt"}, "--report t.txt is the input TABLE t.txt"},
        {{"apply", "m.json", "u.txt", "--predictions", "m.json"}, "--predictions m.json is the input MODEL m.json"},
        {{"apply", "m.json", "l.txt", "--report", "t.txt"}, "--report t.txt is the input TABLE l.txt"},
        {{"apply", "m.json", "t.txt", "--predictions", "p.csv", "--report", "p.csv"},
         "--predictions p.csv is the output --report p.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        const Folder f;
        const ProcessResult result = f.Run(c.args);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.err.substr(0, c.names.size() + 6), "torv: " + c.names);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(f.Contents(), f.before);
    }
}

// An output whose folder cannot take it stops the command before anything
// is written, with the folder and the reason, and no status.
TEST(BatchOutputs, AnOutputIntoAFolderThatCannotTakeItFailsBeforeTheRun)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"t.txt", "--target", "2", "--out", "nodir"}, "torv: the folder nodir of --out does not exist\n"},
        {{"t.txt", "--target", "2", "--out", "t.txt"}, "torv: the folder t.txt of --out is not a folder\n"},
        {{"t.txt", "--target", "2", "--model", "nodir/m.json"},
         "torv: the folder nodir of --model nodir/m.json does not exist\n"},
        {{"t.txt", "--target", "2", "--test", "u.txt", "--report", "t.txt/r.json"},
         "torv: the folder t.txt of --report t.txt/r.json is not a folder\n"},
        {{"apply", "m.json", "u.txt", "--predictions", "nodir/p.csv"},
         "torv: the folder nodir of --predictions nodir/p.csv does not exist\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Folder f;
        const ProcessResult result = f.Run(c.args);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(f.Contents(), f.before);
    }
}

TEST(BatchOutputs, AFolderThatTakesNoNewFileFailsBeforeTheRun)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    const Folder f;
    fs::permissions(f.dir.Path() / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    const ProcessResult result = f.Run({"t.txt", "--target", "2", "--model", "sub/m.json"});
    fs::permissions(f.dir.Path() / "sub", fs::perms::owner_all);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "torv: the folder sub of --model sub/m.json takes no new file: Permission denied\n");
    EXPECT_EQ(f.Contents(), f.before);
}

// A run killed after its first exchange left Torv.txt new and ZnW.txt and
// RImp.txt earlier; then the user edited ZnW.txt in place. The next command
// into the folder, even one refused, keeps that edit, says so, and puts the
// earlier Torv.txt back, so that no set is mixed and nothing hidden stays.
TEST(BatchOutputs, AResultFileEditedAfterAKilledRunIsKeptAndNamed)
{
    const Folder f;
    const auto stamp = [&](const std::string& name) {
        struct stat status {};
        EXPECT_EQ(::lstat((f.dir.Path() / name).c_str(), &status), 0) << name;
        return set_journal::FileStamp::Of(status);
    };
    std::vector<set_journal::Entry> entries;
    for (const std::string name : {"Torv.txt", "ZnW.txt", "RImp.txt"}) {
        const std::string hidden = "." + name + ".tmp-999999999-1";
        f.dir.Write(hidden, "new\r\n");
        entries.push_back({name, hidden, stamp(hidden), stamp(name)});
    }
    const int folderFd = ::open(f.dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    set_journal::Write(folderFd, f.dir.Path(), ".torv-set-journal.tmp-999999999-2", entries);
    ASSERT_EQ(::renameat2(folderFd, entries[0].temporary.c_str(), folderFd, "Torv.txt", RENAME_EXCHANGE), 0);
    ::close(folderFd);
    const int fd = ::open((f.dir.Path() / "ZnW.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "mine\r\n", 6), 6);
    ::close(fd);

    const ProcessResult result = f.Run({"t.txt", "--target", "2", "--value", ""});
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_NE(result.err.find("Файл ZnW.txt изменён после прерванной записи результатов и оставлен как есть"),
              std::string::npos)
        << result.err;
    std::vector<std::string> expected = f.before;
    for (std::string& entry : expected)
        if (entry.starts_with("ZnW.txt="))
            entry += "mine\r\n";
    EXPECT_EQ(f.Contents(), expected);
}

}  // namespace

}  // namespace torv
