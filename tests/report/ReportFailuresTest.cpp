#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "FileError.h"
#include "report/ReportFixture.h"

namespace torv {

namespace {

const std::string kCannotOpen = "Невозможно открыть выходной файл.";
const std::vector<std::string> kResultNames = {"Torv.txt", "ZnW.txt", "RImp.txt"};

TEST(ReportFailures, TorvFileThatCannotBeCreatedLeavesTheListEmptyAndTheStatusNamingIt)
{
    ReportFixture f;
    const std::filesystem::path gone = f.dir.Path() / "gone";
    f.t.view.m_strPathName = Cp1251FromUtf8((gone / "table.txt").string());

    f.t.view.ReportResults();

    EXPECT_EQ(f.t.host.messages, (std::vector<std::string>{kCannotOpen}));
    EXPECT_TRUE(f.t.view.m_listResult.empty());
    EXPECT_EQ(f.Status(), " Результат в файле: " + gone.string() + "/Torv.txt. ");
    EXPECT_FALSE(f.t.view.LastRun().AllFilesWritten());
    f.ExpectListsEmptied();
    EXPECT_FALSE(std::filesystem::exists(gone));

    // Once the folder is there, the next report is a whole one.
    std::filesystem::create_directory(gone);
    f.FillFourTerms();
    f.t.view.m_strStatus.clear();
    f.t.view.ReportResults();
    EXPECT_TRUE(f.t.view.LastRun().AllFilesWritten());
    EXPECT_EQ(ReadBytes(gone / "ZnW.txt"), FileText({"1;2", "2;3"}));
}

TEST(ReportFailures, ALaterFileThatCannotBeOpenedStopsTheReportAfterTheEarlierOnes)
{
    ReportFixture f;
    std::filesystem::create_directory(f.dir.Path() / "ZnW.txt");

    f.t.view.ReportResults();

    EXPECT_EQ(f.t.host.messages, (std::vector<std::string>{kCannotOpen}));
    EXPECT_EQ(f.Read("Torv.txt").substr(0, 10), Cp1251FromUtf8("Импликации"));
    EXPECT_EQ(f.t.view.m_listResult.size(), 9u);
    EXPECT_FALSE(f.Exists("RImp.txt"));
    EXPECT_FALSE(f.t.view.LastRun().AllFilesWritten());
    f.ExpectListsEmptied();
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"Torv.txt", "ZnW.txt", "table.txt"}));
}

class InputNamedAsResult : public testing::TestWithParam<std::size_t> {};

// A table saved under a result file's name is never written over: that
// file counts as one that cannot be opened.
TEST_P(InputNamedAsResult, IsLeftAsItWasAndStopsTheReportThere)
{
    const std::size_t failing = GetParam();
    ReportFixture f(kResultNames[failing]);

    f.t.view.ReportResults();

    EXPECT_EQ(f.t.host.messages, (std::vector<std::string>{kCannotOpen}));
    EXPECT_EQ(f.Read(kResultNames[failing]), ReportFixture::kTable);
    for (std::size_t i = failing + 1; i < kResultNames.size(); ++i)
        EXPECT_FALSE(f.Exists(kResultNames[i])) << kResultNames[i];
    for (std::size_t i = 0; i < failing; ++i)
        EXPECT_TRUE(f.Exists(kResultNames[i])) << kResultNames[i];
    EXPECT_FALSE(f.t.view.LastRun().AllFilesWritten());
    f.ExpectListsEmptied();
}

INSTANTIATE_TEST_SUITE_P(EachResultFile, InputNamedAsResult, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return kResultNames[info.param].substr(0, kResultNames[info.param].find('.'));
                         });

TEST(ReportFailures, AReadOnlyResultFileIsNotReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    ReportFixture f;
    const std::filesystem::path torv = f.dir.Write("Torv.txt", "kept");
    std::filesystem::permissions(torv, std::filesystem::perms::owner_read);

    f.t.view.ReportResults();

    EXPECT_EQ(f.t.host.messages, (std::vector<std::string>{kCannotOpen}));
    EXPECT_EQ(f.Read("Torv.txt"), "kept");
    EXPECT_FALSE(f.Exists("ZnW.txt"));
}

// Holds the size a process may write to a file, as a full disk would stop
// a write midway; writes past it fail instead of raising a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int);
};

TEST(ReportFailures, AWriteFailingMidwayThrowsItsOwnMessageAndKeepsTheEarlierFile)
{
    ReportFixture f;
    f.dir.Write("Torv.txt", "an earlier result");
    f.dir.Write("ZnW.txt", "1;1\r\n");

    std::string message;
    {
        const FileSizeLimit limit(100);
        try {
            f.t.view.ReportResults();
        } catch (const CFileError& error) {
            message = Utf8FromCp1251(error.what());
        }
    }

    EXPECT_EQ(message, "Не удалось записать выходной файл " + f.dir.Path().string() + "/Torv.txt : File too large");
    EXPECT_EQ(f.Read("Torv.txt"), "an earlier result");
    EXPECT_EQ(f.Read("ZnW.txt"), "1;1\r\n");
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"Torv.txt", "ZnW.txt", "table.txt"}));
    EXPECT_TRUE(f.t.host.messages.empty());
    EXPECT_FALSE(f.t.view.LastRun().AllFilesWritten());
    f.ExpectListsEmptied();
}

}  // namespace

}  // namespace torv
