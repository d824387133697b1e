#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/files/FileSet.h"
#include "core/files/SafeWriteError.h"
#include "core/files/SetJournal.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kNames = {"a.txt", "b.txt", "c.txt"};

set_journal::FileStamp Stamp(const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? set_journal::FileStamp::Of(status) : set_journal::FileStamp{};
}

// A folder as a writer killed outright leaves it: a.txt and b.txt had an
// earlier version, c.txt had none; the new files sit under hidden names,
// the journal names them, and the first `exchanged` of them have changed
// place with the earlier ones.
class HalfPutInPlace {
public:
    explicit HalfPutInPlace(int exchanged)
    {
        dir.Write("a.txt", "old a");
        dir.Write("b.txt", "old b");
        std::vector<set_journal::Entry> entries;
        for (const std::string& name : kNames) {
            const std::string hidden = "." + name + ".tmp-999999999-1";
            dir.Write(hidden, "new " + name.substr(0, 1));
            entries.push_back({name, hidden, Stamp(dir.Path() / hidden), Stamp(dir.Path() / name)});
        }
        m_folderFd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        set_journal::Write(m_folderFd, dir.Path(), ".torv-set-journal.tmp-999999999-2", entries);
        for (int i = 0; i < exchanged; ++i) {
            const set_journal::Entry& entry = entries[static_cast<std::size_t>(i)];
            EXPECT_EQ(::renameat2(m_folderFd, entry.temporary.c_str(), m_folderFd, entry.name.c_str(),
                                  entry.oldFile.inode != 0 ? RENAME_EXCHANGE : RENAME_NOREPLACE),
                      0);
        }
    }
    ~HalfPutInPlace() { ::close(m_folderFd); }
    HalfPutInPlace(const HalfPutInPlace&) = delete;
    HalfPutInPlace& operator=(const HalfPutInPlace&) = delete;

    std::vector<std::string> Contents() const
    {
        std::vector<std::string> contents;
        for (const std::string& name : kNames)
            contents.push_back(fs::exists(dir.Path() / name) ? ReadBytes(dir.Path() / name) : "<none>");
        return contents;
    }

    TempDir dir;

private:
    int m_folderFd = -1;
};

const std::vector<std::string> kNewSet = {"new a", "new b", "new c"};

class KilledAfterExchanges : public testing::TestWithParam<int> {};

// Wherever the kill fell, from before the first exchange to after the last
// (the replaced files still under hidden names), the whole new set comes
// out and nothing hidden stays.
TEST_P(KilledAfterExchanges, TheNextRunIntoTheFolderFinishesTheSet)
{
    HalfPutInPlace folder(GetParam());
    EXPECT_EQ(RestoreInterruptedSet(folder.dir.Path(), {}), std::vector<std::string>{});
    EXPECT_EQ(folder.Contents(), kNewSet);
    EXPECT_EQ(FolderEntries(folder.dir.Path()), kNames);
}

INSTANTIATE_TEST_SUITE_P(NoneToAll, KilledAfterExchanges, testing::Values(0, 1, 2, 3));

// A commit of another set into the folder finishes the interrupted one
// first, so that it replaces a whole set and not a mixed one.
TEST(SetJournal, ACommitFinishesTheInterruptedSetFirst)
{
    HalfPutInPlace folder(1);
    {
        FileSet set(folder.dir.Path());
        set.Add("b.txt").Write("newer b");
        set.Add("d.txt").Write("d");
        set.Commit();
    }
    EXPECT_EQ(folder.Contents(), (std::vector<std::string>{"new a", "newer b", "new c"}));
    EXPECT_EQ(FolderEntries(folder.dir.Path()), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
}

// Where another program has put something else at a name since the kill,
// the set cannot be finished: the names exchanged get their earlier files
// back (c.txt, which had none, goes), and the changed name keeps what the
// other program put there.
TEST(SetJournal, ANameChangedSinceTheKillPutsTheEarlierFilesBack)
{
    HalfPutInPlace folder(1);
    folder.dir.Write("b.new", "edited b");
    fs::rename(folder.dir.Path() / "b.new", folder.dir.Path() / "b.txt");
    EXPECT_EQ(RestoreInterruptedSet(folder.dir.Path(), {}), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(folder.Contents(), (std::vector<std::string>{"old a", "edited b", "<none>"}));
    EXPECT_EQ(FolderEntries(folder.dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));

    HalfPutInPlace allExchanged(3);
    ASSERT_EQ(::unlink((allExchanged.dir.Path() / "a.txt").c_str()), 0);
    EXPECT_EQ(RestoreInterruptedSet(allExchanged.dir.Path(), {}), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(allExchanged.Contents(), (std::vector<std::string>{"<none>", "old b", "<none>"}));
    EXPECT_EQ(FolderEntries(allExchanged.dir.Path()), (std::vector<std::string>{"b.txt"}));
}

// An edit in place keeps the file's inode; its size or time of change tells
// it. The edited name is the user's from then on, whichever file it held
// (the new one already exchanged, or the earlier one still waiting): it
// keeps the edit, is named, and the other names get their earlier files.
TEST(SetJournal, AFileEditedInPlaceSinceTheKillIsKeptAndNamed)
{
    struct Case {
        int exchanged;
        std::size_t edited;  // in kNames
        bool sameSize;       // the edit keeps the size; only the time tells it
    };
    const std::vector<std::string> kEarlierSet = {"old a", "old b", "<none>"};
    for (const Case& c : {Case{0, 0, false}, Case{0, 1, true}, Case{1, 0, false}, Case{1, 0, true},
                          Case{1, 1, false}, Case{2, 1, true}, Case{2, 0, false}, Case{3, 2, false},
                          Case{3, 2, true}, Case{3, 0, true}}) {
        HalfPutInPlace folder(c.exchanged);
        const fs::path path = folder.dir.Path() / kNames[c.edited];
        const ino_t inode = Stamp(path).inode;
        const std::string edit = c.sameSize ? std::string("edit!") : std::string("edited by the user");
        {
            const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, edit.data(), edit.size()), static_cast<ssize_t>(edit.size()));
            // A set time, since an edit within the clock's tick may keep it.
            const struct timespec times[2] = {{1'000'000, 0}, {1'000'000, 0}};
            ASSERT_EQ(::futimens(fd, times), 0);
            ::close(fd);
        }
        ASSERT_EQ(Stamp(path).inode, inode);
        const std::string label = std::to_string(c.exchanged) + " exchanged, " + kNames[c.edited] + " edited";

        EXPECT_EQ(RestoreInterruptedSet(folder.dir.Path(), {}), std::vector<std::string>{kNames[c.edited]}) << label;
        std::vector<std::string> expected = kEarlierSet;
        expected[c.edited] = edit;
        EXPECT_EQ(folder.Contents(), expected) << label;
        std::vector<std::string> entries;
        for (std::size_t i = 0; i < kNames.size(); ++i)
            if (expected[i] != "<none>")
                entries.push_back(kNames[i]);
        EXPECT_EQ(FolderEntries(folder.dir.Path()), entries) << label;
    }
}

// A file at the journal's name that is no journal names nothing to finish:
// it goes, and every name keeps what it holds.
TEST(SetJournal, AJournalThatDoesNotReadTouchesNoName)
{
    for (const std::string text : {"", "torv-set 2\n3 5 12 1 2 0 0 0\nabc", "torv-set 2\n99 1 1 1 1 0 0 0\nx.txt\nend\n",
                                   "torv-set 2\n5 1 12 0\na.txtx\nend\n"}) {
        TempDir dir;
        dir.Write("a.txt", "a");
        dir.Write(".torv-set-journal", text);
        RestoreInterruptedSet(dir.Path(), {"a.txt"});
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"a.txt"}) << text;
        EXPECT_EQ(ReadBytes(dir.Path() / "a.txt"), "a");
    }
}

// Before its journal is written, a killed writer leaves only hidden names;
// a run into the folder removes those of its own names, of dead processes.
TEST(SetJournal, TemporariesWithoutAJournalGoWithTheNextRun)
{
    TempDir dir;
    dir.Write("a.txt", "old a");
    dir.Write(".a.txt.tmp-999999999-1", "new a");
    dir.Write(".other.tmp-999999999-1", "someone else's");
    RestoreInterruptedSet(dir.Path(), {"a.txt"});
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{".other.tmp-999999999-1", "a.txt"}));
    EXPECT_EQ(ReadBytes(dir.Path() / "a.txt"), "old a");
}

// A real process killed outright at moments spread over its exchanges,
// each delayed through the test hook: right after the kill the folder may
// hold a mixed set; after the next run's restore, the whole new one.
TEST(SetJournal, AProcessKilledBetweenItsExchangesLeavesASetTheNextRunFinishes)
{
    constexpr long kPauseUs = 150'000;
    for (const double pauses : {0.5, 1.5, 2.5}) {
        TempDir dir;
        for (const std::string& name : kNames)
            dir.Write(name, "old " + name.substr(0, 1));
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("TORV_TEST_EXCHANGE_PAUSE_US", std::to_string(kPauseUs).c_str(), 1);
            FileSet set(dir.Path());
            for (const std::string& name : kNames)
                set.Add(name).Write("new " + name.substr(0, 1));
            set.Commit();
            ::_exit(0);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(dir.Path() / ".torv-set-journal") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(pauses * kPauseUs)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        RestoreInterruptedSet(dir.Path(), kNames);
        std::vector<std::string> contents;
        for (const std::string& name : kNames)
            contents.push_back(ReadBytes(dir.Path() / name));
        EXPECT_EQ(contents, kNewSet) << "killed after " << pauses << " pauses";
        EXPECT_EQ(FolderEntries(dir.Path()), kNames);
    }
}

}  // namespace

}  // namespace torv
