/*
 * Checks what a report leaves behind when its files cannot be written: the earlier results stay as
 * they were, the working lists are emptied, and the view's last run holds the cause. A place
 * refused at opening gives a message through the host and a recorded fault, while a write that
 * breaks off midway throws a FileError instead. Most tests spoil one place in the folder, run the
 * report, and then compare messages, fault, file contents and folder entries. One test drives
 * ResultFiles directly, to step in between opening and commit.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/model/FileError.h"
#include "core/report/ResultFile.h"
#include "ReportFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/NonRegularNodes.h"

namespace torv {

namespace {

const std::string kCannotOpen = "Невозможно открыть выходной файл.";
const std::vector<std::string> kResultNames = {"Torv.txt", "ZnW.txt", "RImp.txt"};

using Cause = ResultFilesFault::Cause;

// The writer's own account of why no result file was written: the hosts
// word it, the message names neither file nor cause.
void ExpectFault(const ReportFixture& f, Cause cause, const std::string& name)
{
    // The folder compared below is the table's own, so this helper suits reports written beside
    // the table. A failed ASSERT leaves only this helper, before the empty optional would be read;
    // the calling test goes on.
    const std::optional<ResultFilesFault>& fault = f.t.view.LastRun().filesFault;
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->cause, cause);
    EXPECT_EQ(fault->name, name);
    EXPECT_EQ(fault->folder, f.table.parent_path());
}

TEST(ReportFailures, TorvFileThatCannotBeCreatedLeavesTheListEmptyAndTheStatusNamingIt)
{
    ReportFixture f;
    const std::filesystem::path gone = f.dir.Path() / "gone";
    // Only the path is moved to a folder that does not exist; the fixture's table stays where it
    // was written.
    f.t.view.m_tablePath = (gone / "table.txt").string();
    f.t.view.m_strPathName = Cp1251FromUtf8(f.t.view.m_tablePath);

    f.t.view.ReportResults();

    EXPECT_EQ(f.t.host.messages, (std::vector<std::string>{kCannotOpen}));
    EXPECT_TRUE(f.t.view.m_listResult.empty());
    // The status names the intended file even though nothing was written, so it is no sign of
    // success; AllFilesWritten is.
    EXPECT_EQ(f.Status(), " Результат в файле: " + gone.string() + "/Torv.txt. ");
    EXPECT_FALSE(f.t.view.LastRun().AllFilesWritten());
    const std::optional<ResultFilesFault>& fault = f.t.view.LastRun().filesFault;
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->cause, Cause::FolderMissing);
    EXPECT_EQ(fault->folder, gone);
    EXPECT_TRUE(fault->OfTheFolder());
    f.ExpectListsEmptied();
    // The report does not create the missing folder itself.
    EXPECT_FALSE(std::filesystem::exists(gone));

    // Once the folder is there, the next report is a whole one.
    std::filesystem::create_directory(gone);
    // The failed report emptied the lists, so they must be filled again, or the second report
    // would have no terms.
    f.FillFourTerms();
    f.t.view.m_strStatus.clear();
    f.t.view.ReportResults();
    EXPECT_TRUE(f.t.view.LastRun().AllFilesWritten());
    EXPECT_FALSE(f.t.view.LastRun().filesFault.has_value());
    EXPECT_EQ(ReadBytes(gone / "ZnW.txt"), FileText({"1;2", "2;3"}));
}

// The earlier set of results, which a failed report must leave whole.
void WriteEarlierSet(const ReportFixture& f)
{
    // Each file holds its own name, so one file's content ending up in another would be noticed
    // too.
    for (const std::string& name : kResultNames)
        f.dir.Write(name, "earlier " + name);
}

// An empty name skips nothing, and then the whole set is compared.
void ExpectEarlierSetExceptAt(const ReportFixture& f, const std::string& skipped)
{
    for (const std::string& name : kResultNames) {
        if (name != skipped) {
            EXPECT_EQ(f.Read(name), "earlier " + name) << name;
        }
    }
}

// The list is filled as Torv.txt is written, so it holds Torv.txt's lines
// however a later file fails; no file of the earlier set is replaced.
TEST(ReportFailures, ALaterFileThatCannotBeOpenedLeavesTheEarlierSetWhole)
{
    ReportFixture f;
    WriteEarlierSet(f);
    // The earlier file has to go first, because a directory cannot be created where a file stands.
    std::filesystem::remove(f.dir.Path() / "ZnW.txt");
    std::filesystem::create_directory(f.dir.Path() / "ZnW.txt");

    f.t.view.ReportResults();

    EXPECT_EQ(f.t.host.messages, (std::vector<std::string>{kCannotOpen}));
    // Five lines of heading, then two for each of the two reported terms: 5 + 2 * 2 = 9.
    EXPECT_EQ(f.t.view.m_listResult.size(), 9u);
    ExpectEarlierSetExceptAt(f, "ZnW.txt");
    EXPECT_FALSE(f.t.view.LastRun().AllFilesWritten());
    ExpectFault(f, Cause::NotARegularFile, "ZnW.txt");
    f.ExpectListsEmptied();
    // Listing the folder also shows that no working file of the broken-off report stays behind.
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"RImp.txt", "Torv.txt", "ZnW.txt", "table.txt"}));
}

// The parameter is an index into kResultNames.
class InputNamedAsResult : public testing::TestWithParam<std::size_t> {};

// A table saved under a result file's name is never written over: that
// file counts as one that cannot be opened, and no other is written.
TEST_P(InputNamedAsResult, IsLeftAsItWasAndNoResultFileIsWritten)
{
    const std::size_t failing = GetParam();
    // The fixture writes its table under the result file's name, so input and output are one path.
    ReportFixture f(kResultNames[failing]);

    f.t.view.ReportResults();

    EXPECT_EQ(f.t.host.messages, (std::vector<std::string>{kCannotOpen}));
    EXPECT_EQ(f.Read(kResultNames[failing]), ReportFixture::kTable);
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{kResultNames[failing]}));
    EXPECT_FALSE(f.t.view.LastRun().AllFilesWritten());
    ExpectFault(f, Cause::TheTable, kResultNames[failing]);
    f.ExpectListsEmptied();
}

INSTANTIATE_TEST_SUITE_P(EachResultFile, InputNamedAsResult, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             // The name is cut before the dot, "Torv.txt" to "Torv", since a test
                             // name may hold only letters, digits and underscores.
                             return kResultNames[info.param].substr(0, kResultNames[info.param].find('.'));
                         });

// Something other than a regular file in any result file's place: a link
// is neither followed nor replaced, a device or FIFO not written, and the
// rest of the earlier set stays.
class NodeInAResultPlace : public testing::TestWithParam<std::tuple<NonRegularNode, std::size_t>> {};

TEST_P(NodeInAResultPlace, IsRefusedWithTheMessageAndNothingIsReplaced)
{
    const auto& [node, at] = GetParam();
    ReportFixture f;
    WriteEarlierSet(f);
    // A second folder for whatever the node points to, so that writing through a link would change
    // a file there.
    TempDir outside;
    const std::filesystem::path place = f.dir.Path() / kResultNames[at];
    std::filesystem::remove(place);
    node.make(place, outside.Path());
    // symlink_status looks at the node itself; status would follow a link and report its target.
    const std::filesystem::file_status before = std::filesystem::symlink_status(place);

    f.t.view.ReportResults();

    EXPECT_EQ(f.t.host.messages, (std::vector<std::string>{kCannotOpen}));
    EXPECT_FALSE(f.t.view.LastRun().AllFilesWritten());
    ExpectFault(f, Cause::NotARegularFile, kResultNames[at]);
    EXPECT_EQ(std::filesystem::symlink_status(place).type(), before.type());
    ExpectEarlierSetExceptAt(f, kResultNames[at]);
    // Files the node was given outside must still hold "precious". A kind that puts nothing there
    // leaves the loop without a turn.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outside.Path()))
        EXPECT_EQ(ReadBytes(entry.path()), "precious") << entry.path();
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"RImp.txt", "Torv.txt", "ZnW.txt", "table.txt"}));
}

// Pairs each kind of node with each of the three places; a test is named after both, the kind
// first and then the file without its ending.
INSTANTIATE_TEST_SUITE_P(EachKindAndPlace, NodeInAResultPlace,
                         testing::Combine(testing::ValuesIn(NonRegularNodes()), testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             const std::string& file = kResultNames[std::get<1>(info.param)];
                             return std::get<0>(info.param).name + "_" + file.substr(0, file.find('.'));
                         });

class UnwritableResultFile : public testing::TestWithParam<std::size_t> {};

TEST_P(UnwritableResultFile, KeepsTheEarlierSetWhole)
{
    ReportFixture f;
    WriteEarlierSet(f);
    // Comes after the earlier set is written, because from here on this file refuses writing.
    const UnwritableFile unwritable(f.dir.Path() / kResultNames[GetParam()]);
    // Where the process cannot be held back from writing, the report would succeed, so the test is
    // skipped rather than failed.
    if (!unwritable.Available())
        GTEST_SKIP() << "no way to keep this process from writing a file here";

    f.t.view.ReportResults();

    EXPECT_EQ(f.t.host.messages, (std::vector<std::string>{kCannotOpen}));
    // The empty name compares all three files, the unwritable one included.
    ExpectEarlierSetExceptAt(f, "");
    EXPECT_FALSE(f.t.view.LastRun().AllFilesWritten());
    ExpectFault(f, Cause::FileNotWritable, kResultNames[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(EachResultFile, UnwritableResultFile, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return kResultNames[info.param].substr(0, kResultNames[info.param].find('.'));
                         });

// A folder that takes no new file is the cause, though the earlier Torv.txt
// there could be written.
TEST(ReportFailures, AFolderThatTakesNoNewFileIsTheFault)
{
    ReportFixture f;
    f.dir.Write("Torv.txt", "an earlier result");
    const UnwritableFile readOnly(f.dir.Path());
    if (!readOnly.Available())
        GTEST_SKIP() << "no way to keep this process from writing into a folder here";

    f.t.view.ReportResults();

    EXPECT_EQ(f.t.host.messages, (std::vector<std::string>{kCannotOpen}));
    // The fault lies with the folder as a whole, so no file name goes with it.
    ExpectFault(f, Cause::FolderTakesNoFile, "");
    EXPECT_NE(f.t.view.LastRun().filesFault->error, 0);
    EXPECT_EQ(f.Read("Torv.txt"), "an earlier result");
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"Torv.txt", "table.txt"}));
}

// A place taken after the file was opened stops the commit with that file
// as the cause, as its opening would have.
TEST(ReportFailures, APlaceTakenBeforeTheCommitIsTheFault)
{
    TempDir dir;
    ResultFiles files(dir.Path() / "table.txt");
    // An opened file is not yet visible under its final name: the directory made below under
    // "ZnW.txt" could not be created if it were.
    ASSERT_NE(files.Open(dir.Path() / "Torv.txt", "Torv.txt"), nullptr);
    ASSERT_NE(files.Open(dir.Path() / "ZnW.txt", "ZnW.txt"), nullptr);
    std::filesystem::create_directory(dir.Path() / "ZnW.txt");

    EXPECT_FALSE(files.Commit());

    ASSERT_TRUE(files.Fault().has_value());
    EXPECT_EQ(files.Fault()->cause, Cause::NotARegularFile);
    EXPECT_EQ(files.Fault()->name, "ZnW.txt");
    EXPECT_EQ(files.Fault()->folder, dir.Path());
    // Torv.txt was opened first and its place was free, yet it is not put there either: the commit
    // is refused as a whole. The table was only named as a path and never written.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"ZnW.txt"}));
}

TEST(ReportFailures, AWriteFailingMidwayThrowsItsOwnMessageAndKeepsTheEarlierFile)
{
    ReportFixture f;
    f.dir.Write("Torv.txt", "an earlier result");
    f.dir.Write("ZnW.txt", "1;1\r\n");

    // Stays empty if nothing is thrown, and the comparison below then fails.
    std::string message;
    {
        // The heading of Torv.txt alone is longer than 100 bytes, so the limit strikes within the
        // first file. The inner block keeps the limit to the report, so the checks run without it.
        const FileSizeLimit limit(100);
        try {
            f.t.view.ReportResults();
        } catch (const FileError& error) {
            message = Utf8FromCp1251(error.what());
        }
    }

    EXPECT_EQ(message, "Не удалось записать выходной файл " + f.dir.Path().string() + "/Torv.txt : File too large");
    EXPECT_EQ(f.Read("Torv.txt"), "an earlier result");
    EXPECT_EQ(f.Read("ZnW.txt"), "1;1\r\n");
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"Torv.txt", "ZnW.txt", "table.txt"}));
    // Unlike a file that cannot be opened, a failed write is told by the exception alone and not
    // by a host message.
    EXPECT_TRUE(f.t.host.messages.empty());
    EXPECT_FALSE(f.t.view.LastRun().AllFilesWritten());
    // The lists are emptied even when the report is left by an exception.
    f.ExpectListsEmptied();
}

}  // namespace

}  // namespace torv
