/*
 * Runs the open-table command of the view against a recording host and checks the lists, fields,
 * table and messages it leaves. The fixture sets the file the dialog will return, clears the
 * recorded events and calls the command, so a test sees the last command only. Single tests cover
 * success, cancelling, failed opens and read errors. A parameterised test then takes a collection
 * of bad tables through the same path and also bounds the memory used.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "core/model/Cp1251.h"
#include "tests/support/BadTables.h"
#include "tests/support/PlainTableReader.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

using Lines = std::vector<std::string>;

Lines Utf8Lines(const Lines& lines)
{
    Lines utf8;
    for (const std::string& line : lines)
        utf8.push_back(Utf8FromCp1251(line));
    return utf8;
}

class OpenTable : public testing::Test {
protected:
    void Choose(const std::filesystem::path& path)
    {
        t.host.nextChoice = {{path.string(), path.filename().string()}};
    }

    // The user picks path in the dialog; the events of the command only.
    Lines Open(const std::filesystem::path& path)
    {
        Choose(path);
        return OpenAgain();
    }

    // Leaves nextChoice alone, so a test can also run the command with no file chosen, which
    // stands for cancelling.
    Lines OpenAgain()
    {
        t.host.events.clear();
        t.host.messages.clear();
        t.view.OnOpenTable();
        return t.host.events;
    }

    TempDir dir;
    TestView t;
};

TEST_F(OpenTable, FillsTheVariablesListAndEmptiesTheFields)
{
    // Its events are not in the comparison below, because Open clears them before the command
    // runs.
    t.view.OnInitialUpdate();
    t.view.m_strTarget = "X1.;";
    t.view.m_strMask = "X2.;";
    t.view.m_strStatus = "old";
    t.view.m_listResult = {"old result"};
    t.view.m_bInverse = 1;
    const Lines events = Open(dir.Write("data.txt", "1 2 3\n4 5 6\n"));

    // The order is checked too: four events come before the dialog opens, so they do not depend on
    // what the user picks.
    EXPECT_EQ(events, (Lines{"vars list", "result list", "pos 0", "write", "open dialog", "vars list", "vars list",
                             "vars list"}));
    // Pairs a column's name with its value in the first row; the 4 5 6 of the second row do not
    // appear.
    EXPECT_EQ(t.view.m_listVars, (Lines{"X1;  ->1.;", "X2;  ->2.;", "X3;  ->3.;"}));
    EXPECT_TRUE(t.view.m_listResult.empty());
    EXPECT_EQ(t.view.m_strTarget, "");
    EXPECT_EQ(t.view.m_strMask, "");
    EXPECT_EQ(t.view.m_strStatus, "");
    EXPECT_EQ(t.view.m_strValue, "1.0");
    // Set to 1 above and still 1: opening a table does not reset this field.
    EXPECT_EQ(t.view.m_bInverse, 1);
    // The view holds the path in Windows-1251, so the UTF-8 path is converted before comparing.
    EXPECT_EQ(t.view.m_strPathName, Cp1251FromUtf8((dir.Path() / "data.txt").string()));
    EXPECT_EQ(t.view.m_strFileName, "data.txt");
    EXPECT_EQ(t.work->g_rowCount, 2);
    EXPECT_EQ(t.work->g_colCount, 3);
    EXPECT_TRUE(t.host.messages.empty());
}

TEST_F(OpenTable, CancellingWhenNoFileWasEverChosenFailsTheOpen)
{
    const Lines events = OpenAgain();
    ASSERT_EQ(t.host.messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(t.host.messages[0].rfind(kOpenFailed, 0), 0u) << t.host.messages[0];
    EXPECT_EQ(events.back(), "message " + t.host.messages[0]);
    EXPECT_TRUE(t.view.m_listVars.empty());
    EXPECT_EQ(t.view.m_strPathName, "");
}

TEST_F(OpenTable, CancellingAfterAChoiceReadsThatFileAgain)
{
    const auto path = dir.Write("data.txt", "1 2\n");
    Open(path);
    t.view.m_strTarget = "X1.;";
    // New contents under the same name show that the file is read again: a kept table would still
    // have two columns.
    dir.Write("data.txt", "7 8 9\n");
    t.host.nextChoice.reset();
    OpenAgain();
    EXPECT_EQ(t.view.m_listVars, (Lines{"X1;  ->7.;", "X2;  ->8.;", "X3;  ->9.;"}));
    EXPECT_EQ(t.view.m_strTarget, "");
    EXPECT_EQ(t.view.m_strFileName, "data.txt");
}

// The list is emptied and the file name replaced even though the open fails, while the rows,
// columns and kept lines stay those of data.txt. After a failure the list and the table therefore
// do not agree.
TEST_F(OpenTable, AFailedOpenKeepsTheEarlierTable)
{
    Open(dir.Write("data.txt", "1 2\n3 4\n"));
    Open(dir.Path() / "typed-name.txt");
    EXPECT_EQ(t.view.m_strFileName, "typed-name.txt");
    EXPECT_TRUE(t.view.m_listVars.empty());
    EXPECT_EQ(t.work->g_rowCount, 2);
    EXPECT_EQ(t.work->g_colCount, 2);
    EXPECT_EQ(plain::PieceTexts(t.work->g_fileLines), (Lines{"1 2\n", "3 4\n"}));
}

TEST_F(OpenTable, AReadErrorShowsItsMessageAndParsesNothing)
{
    Open(dir.Write("data.txt", "1 2\n3 4\n"));
    // The memory file of a process opens but fails on the first read.
    Open("/proc/self/mem");
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0], "Ошибка чтения файла «/proc/self/mem».");
    EXPECT_TRUE(t.view.m_listVars.empty());
    EXPECT_EQ(t.work->g_rowCount, 2);
    EXPECT_EQ(t.work->g_colCount, 2);
}

TEST_F(OpenTable, TheInputFileIsLeftAsItWas)
{
    const std::string bytes = "1 2\r\n3 4\r\n" + std::string(1500, '7') + "\r\n";
    const auto path = dir.Write("data.txt", bytes);
    // The time catches a rewrite with the same bytes, which comparing the contents would miss.
    const auto written = std::filesystem::last_write_time(path);
    Open(path);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class OpenBadTable : public OpenTable, public testing::WithParamInterface<BadTable> {};

// On Linux this is the peak in kilobytes since the process began. It never falls, so a difference
// tells how far the peak was raised in between.
long MaxResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_P(OpenBadTable, GivesItsListOrItsMessage)
{
    const BadTable& table = GetParam();
    if (table.needsUnreadableFiles && !CanMakeUnreadableFiles())
        GTEST_SKIP() << "root reads every file";
    // Made before the first memory reading, so that building the file is not counted against
    // opening it.
    const auto path = table.make(dir);
    const long residentBefore = MaxResidentKilobytes();
    Open(path);

    EXPECT_EQ(Utf8Lines(t.view.m_listVars), table.listLines);
    if (table.message.empty()) {
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(t.host.messages.empty()) << t.host.messages.front();
    } else {
        ASSERT_EQ(t.host.messages.size(), 1u);
        EXPECT_EQ(t.host.messages[0].rfind(table.message, 0), 0u) << t.host.messages[0];
    }
    // The row count is compared only where a list is expected, that is, where the table was
    // parsed.
    if (!table.listLines.empty()) {
        EXPECT_EQ(t.work->g_rowCount, table.rowCount);
    }
    EXPECT_LE(t.work->g_rowCount, kMaxRows);
    EXPECT_LE(t.work->g_colCount, kMaxCols);
    // Only the kept lines are held, never the whole file.
    EXPECT_LT(MaxResidentKilobytes() - residentBefore, 200 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Inputs, OpenBadTable, testing::ValuesIn(BadTables()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace torv
