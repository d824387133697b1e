/*
 * Runs a stored case twice through one view, as a user would by pressing the run button again, and
 * compares the files and the shown list. The table is copied into a temporary folder because the
 * results are written beside it. Opening happens once, before both runs, so state left over from
 * the first run would show up in the second.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Engines.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace fs = std::filesystem;

namespace {

const fs::path kCase = fs::path(TORV_SOURCE_DIR) / "tests" / "golden" / "cases" / "biopsy-masked";
const std::vector<std::string> kResultFiles = {"Torv.txt", "ZnW.txt", "RImp.txt"};

// Expects a non-empty text to look for, since an empty one is found at every position and the loop
// would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again.
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// One working state serves every run of a session: a second run on the
// same table, without opening it again, gives the same list and files as
// the first, which are those of the stored case.
TEST(RepeatedRuns, GiveTheSameListAndFilesInOneSession)
{
    for (const EngineKind engine : kEngines) {
        TempDir dir;
        fs::copy_file(kCase / "biopsy.txt", dir.Path() / "biopsy.txt");
        TestView t;
        t.view.SetEngine(engine);
        // The file choice has to be in place before OnOpenTable asks the host for it.
        t.host.nextChoice = {{(dir.Path() / "biopsy.txt").string(), "biopsy.txt"}};
        t.view.OnInitialUpdate();
        t.view.OnOpenTable();
        t.view.m_strTarget = "X10.;";
        t.view.m_strValue = "1";
        t.view.m_strMask = "X1.;X5.;";
        t.view.m_bNumbers = 1;

        std::vector<std::vector<std::string>> lists;
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            t.view.OnRun();
            ASSERT_TRUE(t.view.LastRun().AllFilesWritten());
            lists.push_back(t.view.m_listResult);
            for (const std::string& file : kResultFiles) {
                // The stored files name a fixed folder, which is exchanged for this run's
                // temporary one before the bytes are compared.
                const std::string expected = ReplaceAll(ReadBytes(kCase / "expected" / file), "/GOLDEN/biopsy-masked",
                                                        dir.Path().string());
                EXPECT_EQ(ReadBytes(dir.Path() / file), expected) << file;
            }
        }
        // A second run that added to the shown list instead of starting it afresh would be caught
        // here.
        EXPECT_EQ(lists[0], lists[1]);
        EXPECT_TRUE(t.host.messages.empty());
    }
}

}  // namespace

}  // namespace torv
