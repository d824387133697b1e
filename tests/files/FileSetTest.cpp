#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/files/FileSet.h"
#include "core/files/SafeWriteError.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/NonRegularNodes.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace fs = std::filesystem;

namespace {

using Temporaries = FileSet::Temporaries;

std::string TemporariesName(const testing::TestParamInfo<Temporaries>& info)
{
    return info.param == Temporaries::Named ? "Named" : "Unnamed";
}

class EitherTemporaries : public testing::TestWithParam<Temporaries> {};

TEST_P(EitherTemporaries, NothingShowsBeforeCommitAndAfterItOnlyTheNewFiles)
{
    TempDir dir;
    dir.Write("a.txt", "old a");
    {
        FileSet set(dir.Path(), GetParam());
        set.Add("a.txt").Write("new a");
        set.Add("b.txt").Write(std::string(200000, 'b'));

        EXPECT_EQ(ReadBytes(dir.Path() / "a.txt"), "old a");
        EXPECT_FALSE(fs::exists(dir.Path() / "b.txt"));
        set.Commit();
    }
    EXPECT_EQ(ReadBytes(dir.Path() / "a.txt"), "new a");
    EXPECT_EQ(ReadBytes(dir.Path() / "b.txt"), std::string(200000, 'b'));
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_P(EitherTemporaries, ASetNotCommittedLeavesTheFolderAsItFoundIt)
{
    TempDir dir;
    dir.Write("a.txt", "old a");
    {
        FileSet set(dir.Path(), GetParam());
        set.Add("a.txt").Write("new a");
        set.Add("b.txt").Write("new b");
    }
    EXPECT_EQ(ReadBytes(dir.Path() / "a.txt"), "old a");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a.txt"}));
}

// A signal that ends the process removes what the set created; the process
// still ends by that signal.
TEST_P(EitherTemporaries, ASignalDuringTheWriteLeavesNothingBehind)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        dir.Write("a.txt", "old a");
        const pid_t child = ::fork();
        if (child == 0) {
            FileSet set(dir.Path(), GetParam());
            set.Add("a.txt").Write("new a");
            set.Add("b.txt").Write("new b");
            ::kill(::getpid(), signal);
            ::pause();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
        EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a.txt"})) << strsignal(signal);
        EXPECT_EQ(ReadBytes(dir.Path() / "a.txt"), "old a");
    }
}

// Where in the kernel the process sleeps; "0" or nothing where the kernel
// does not tell.
std::string SleepsIn(pid_t pid)
{
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    wchan >> where;
    return where;
}

bool WaitsForALock(pid_t pid) { return SleepsIn(pid).find("lock") != std::string::npos; }

// A signal that comes while the set is being put in place waits for it: the
// commit, held here by another holder of the folder lock, ends with the new
// set in place and no temporary, and only then the process ends.
TEST_P(EitherTemporaries, ASignalDuringTheCommitWaitsForTheWholeSet)
{
    TempDir dir;
    dir.Write("a.txt", "old a");
    const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(folder);
        FileSet set(dir.Path(), GetParam());
        set.Add("a.txt").Write("new a");
        set.Add("b.txt").Write("new b");
        set.Commit();
        ::pause();
        ::_exit(0);
    }
    for (int i = 0; i < 500 && !WaitsForALock(child); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!WaitsForALock(child)) {
        const std::string where = SleepsIn(child);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(folder);
        if (where.empty() || where == "0")
            GTEST_SKIP() << "the kernel does not tell where a process sleeps";
        FAIL() << "the commit did not wait for the folder lock but in " << where;
    }

    ::kill(child, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "ended before its commit";
    ::flock(folder, LOCK_UN);
    ::close(folder);
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(ReadBytes(dir.Path() / "a.txt"), "new a");
    EXPECT_EQ(ReadBytes(dir.Path() / "b.txt"), "new b");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EitherTemporaries, testing::Values(Temporaries::UnnamedWherePossible, Temporaries::Named),
                         TemporariesName);

// The error Add refuses the name with; none when it takes it.
std::optional<SafeWriteError> AddRefusal(FileSet& set, const std::string& name)
{
    try {
        set.Add(name);
        return std::nullopt;
    } catch (const SafeWriteError& error) {
        return error;
    }
}

class NonRegularNodeAtAName : public testing::TestWithParam<NonRegularNode> {};

TEST_P(NonRegularNodeAtAName, IsRefusedByAddAndLeftAsItWas)
{
    TempDir dir;
    TempDir outside;
    GetParam().make(dir.Path() / "a.txt", outside.Path());
    const fs::file_type type = fs::symlink_status(dir.Path() / "a.txt").type();

    FileSet set(dir.Path());
    const std::optional<SafeWriteError> refusal = AddRefusal(set, "a.txt");

    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->step(), SafeWriteError::Step::Open);
    EXPECT_EQ(refusal->path(), dir.Path() / "a.txt");
    EXPECT_EQ(fs::symlink_status(dir.Path() / "a.txt").type(), type);
    for (const auto& entry : fs::directory_iterator(outside.Path()))
        EXPECT_EQ(ReadBytes(entry.path()), "precious");
}

// The same node put there by someone else after the file was added.
TEST_P(NonRegularNodeAtAName, ThatAppearsBeforeCommitStopsTheWholeSet)
{
    TempDir dir;
    TempDir outside;
    dir.Write("a.txt", "old a");
    FileSet set(dir.Path());
    set.Add("a.txt").Write("new a");
    set.Add("b.txt").Write("new b");
    fs::remove(dir.Path() / "b.txt");
    GetParam().make(dir.Path() / "b.txt", outside.Path());

    try {
        set.Commit();
        ADD_FAILURE() << "committed";
    } catch (const SafeWriteError& error) {
        EXPECT_EQ(error.step(), SafeWriteError::Step::Open);
        EXPECT_EQ(error.path(), dir.Path() / "b.txt");
    }
    EXPECT_EQ(ReadBytes(dir.Path() / "a.txt"), "old a");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

INSTANTIATE_TEST_SUITE_P(EachKind, NonRegularNodeAtAName, testing::ValuesIn(NonRegularNodes()),
                         [](const auto& info) { return info.param.name; });

// The folder, not the name, is what the error names when the folder takes
// no new file, so that a caller can tell the two apart.
TEST(FileSet, AFolderThatTakesNoNewFileIsNamedByTheError)
{
    TempDir dir;
    const UnwritableFile readOnly(dir.Path());
    if (!readOnly.Available())
        GTEST_SKIP() << "no way to keep this process from writing into a folder here";

    FileSet set(dir.Path());
    const std::optional<SafeWriteError> refusal = AddRefusal(set, "a.txt");

    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->step(), SafeWriteError::Step::Open);
    EXPECT_EQ(refusal->path(), dir.Path());
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

// An append-only file can be written but not replaced: the failure comes
// after the first file was exchanged, which is then put back.

TEST(FileSet, AReplacementFailingMidwayPutsTheEarlierFilesBack)
{
    TempDir dir;
    dir.Write("a.txt", "old a");
    const fs::path b = dir.Write("b.txt", "old b");
    if (!SetAppendOnly(b, true))
        GTEST_SKIP() << "no append-only attribute here";

    std::string failed;
    {
        FileSet set(dir.Path());
        set.Add("a.txt").Write("new a");
        set.Add("b.txt").Write("new b");
        set.Add("c.txt").Write("new c");
        try {
            set.Commit();
        } catch (const SafeWriteError& error) {
            failed = error.path().filename().string();
            EXPECT_EQ(error.step(), SafeWriteError::Step::Write);
        }
    }
    SetAppendOnly(b, false);

    EXPECT_EQ(failed, "b.txt");
    EXPECT_EQ(ReadBytes(dir.Path() / "a.txt"), "old a");
    EXPECT_EQ(ReadBytes(b), "old b");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A caller that goes on after a failed write must not put the cut-off file
// in place.
TEST(FileSet, AFileWhoseWriteFailedIsNeverCommitted)
{
    TempDir dir;
    dir.Write("a.txt", "old a");
    FileSet set(dir.Path());
    StagedFile& file = set.Add("a.txt");
    {
        const FileSizeLimit limit(1000);
        EXPECT_THROW(file.Write(std::string(100000, 'x')), SafeWriteError);
    }

    EXPECT_THROW(set.Commit(), SafeWriteError);
    EXPECT_EQ(ReadBytes(dir.Path() / "a.txt"), "old a");
}

// A run killed outright while its files were being put in place leaves
// hidden names; the next commit there removes those of dead processes, but
// not those of a run still writing.
TEST(FileSet, ACommitRemovesTheTemporariesOfDeadRunsOnly)
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    TempDir dir;
    const std::string dead = ".a.txt.tmp-" + std::to_string(gone) + "-1f";
    const std::string living = ".a.txt.tmp-" + std::to_string(::getppid()) + "-2f";
    const std::string other = ".c.txt.tmp-" + std::to_string(gone) + "-3f";
    for (const std::string& name : {dead, living, other})
        dir.Write(name, "left");

    FileSet set(dir.Path());
    set.Add("a.txt").Write("new a");
    set.Commit();

    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{living, other, "a.txt"}));
}

}  // namespace

}  // namespace torv
