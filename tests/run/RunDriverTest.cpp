#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "core/model/FileError.h"
#include "tests/support/Engines.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

using Lines = std::vector<std::string>;

const std::string kDurationPrefix = " Время выполнения :";

// Records the busy cursor and the run's passing its checks too, and lets a message box throw once: the seam
// through which a failure reaches the run's guard from inside it.
class GuardHost : public RecordingHost {
public:
    void BeginWaitCursor() override { events.push_back("busy"); }
    void EndWaitCursor() override { events.push_back("idle"); }
    void RunWorking() override { events.push_back("working"); }
    void MessageBox(const std::string& text) override
    {
        if (throwOnce) {
            auto toThrow = std::move(throwOnce);
            throwOnce = nullptr;
            toThrow();
        }
        RecordingHost::MessageBox(text);
    }
    void UpdateData(ViewState& view, bool saveAndValidate) override
    {
        if (!saveAndValidate && writesBeforeFailure > 0 && --writesBeforeFailure == 0)
            throw std::bad_alloc();
        RecordingHost::UpdateData(view, saveAndValidate);
    }
    std::function<void()> throwOnce;
    int writesBeforeFailure = 0;  // the form write that fails, counted from 1; 0 never
};

struct GuardView {
    std::unique_ptr<WorkState> work = std::make_unique<WorkState>();
    GuardHost host;
    CTORV_SiView view{*work, host};
};

class RunDriver : public testing::Test {
protected:
    void SetUp() override
    {
        t.host.nextChoice = {{dir.Write("t.txt", "1 2 3\n0 2 4\n1 5 6\n").string(), "t.txt"}};
        t.view.OnInitialUpdate();
        t.view.OnOpenTable();
        t.host.events.clear();
        t.host.messages.clear();
    }

    Lines Run()
    {
        t.host.events.clear();
        t.view.OnRun();
        return t.host.events;
    }

    TempDir dir;
    GuardView t;
};

TEST_F(RunDriver, ARefusedRunShowsItsMessageAndNothingElse)
{
    t.view.m_strStatus = "earlier status";
    t.view.m_listResult = {"earlier result"};
    const Lines events = Run();
    EXPECT_EQ(events, (Lines{"result list", "write", "busy", "message Нет переменной-цели...", "idle"}));
    EXPECT_EQ(t.view.m_strStatus, "");
    EXPECT_TRUE(t.view.m_listResult.empty());
    EXPECT_EQ(t.view.LastRun().end, RunEnd::Refused);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Torv.txt"));
}

TEST_F(RunDriver, MaskTokensThatNameNoColumnDoNotStopTheRun)
{
    t.view.m_strTarget = "X1.;";
    t.view.m_strMask = "X0.;X;X-7.;X4.;X201.;X99999999999.;;,";
    Run();
    EXPECT_TRUE(t.host.messages.empty()) << t.host.messages.front();
    EXPECT_EQ(t.view.LastRun().end, RunEnd::Reported);
    EXPECT_TRUE(t.view.LastRun().AllFilesWritten());
}

TEST_F(RunDriver, ACompletedRunEndsWithItsDuration)
{
    t.view.m_strTarget = "X1.;";
    t.host.clock = {100, 102};
    const Lines events = Run();
    ASSERT_GE(events.size(), 5u);
    // The run works, and may be stopped, from before its first progress.
    EXPECT_EQ(Lines(events.begin(), events.begin() + 4), (Lines{"result list", "write", "busy", "working"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "working"), 1);
    EXPECT_EQ(Lines(events.end() - 3, events.end()), (Lines{"pos 0", "write", "idle"}));
    const std::string status = Utf8FromCp1251(t.view.m_strStatus);
    EXPECT_TRUE(status.ends_with(kDurationPrefix + "2. сек.")) << status;
    EXPECT_EQ(t.view.m_progress.pos, 0);
    EXPECT_EQ(t.view.m_strTarget, "X1.;");
    EXPECT_EQ(t.view.m_strValue, "1.0");
}

TEST_F(RunDriver, ARunWithinOneSecondTakesZeroSeconds)
{
    t.view.m_strTarget = "X1.;";
    t.host.clock = {7};
    Run();
    const std::string status = Utf8FromCp1251(t.view.m_strStatus);
    EXPECT_TRUE(status.ends_with(kDurationPrefix + "0. сек.")) << status;
}

TEST_F(RunDriver, AStageThatEndsEarlyDoesNotStopTheLaterOnes)
{
    t.view.m_strTarget = "X1.;";
    t.view.m_strValue = "7";
    Run();
    EXPECT_EQ(t.host.messages, Lines{"Нет целевых строк."});
    // The report still ran after the search gave up, and the driver still
    // appended the duration.
    const std::string status = Utf8FromCp1251(t.view.m_strStatus);
    EXPECT_EQ(status.rfind(" Результат в файле: ", 0), 0u) << status;
    EXPECT_TRUE(status.ends_with(kDurationPrefix + "0. сек.")) << status;
    EXPECT_TRUE(t.view.LastRun().AllFilesWritten());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "RImp.txt"));
}

TEST_F(RunDriver, TheStagesRunInTheirOrder)
{
    t.view.m_strTarget = "X1.;";
    const Lines events = Run();
    // The search sets the progress range, the removal of subsumed terms sets
    // it again, the report fills the result list, and the driver ends.
    std::vector<std::size_t> ranges;
    std::vector<std::size_t> listChanges;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].rfind("range ", 0) == 0)
            ranges.push_back(i);
        if (events[i] == "result list")
            listChanges.push_back(i);
    }
    ASSERT_EQ(ranges.size(), 2u);
    ASSERT_GE(listChanges.size(), 2u);
    EXPECT_EQ(listChanges.front(), 0u);  // the driver empties the list first
    EXPECT_LT(ranges.back(), listChanges[1]);
    EXPECT_EQ(Lines(events.end() - 3, events.end()), (Lines{"pos 0", "write", "idle"}));
    EXPECT_EQ(events[ranges.front()], "range 1 2");  // the two target rows
    EXPECT_FALSE(t.view.m_listResult.empty());
}

struct GuardCase {
    const char* name;
    std::function<void()> raise;
    std::string shown;
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class Guard : public RunDriver, public testing::WithParamInterface<GuardCase> {};

TEST_P(Guard, ShowsTheExceptionsOwnMessageAndEndsTheRun)
{
    t.host.throwOnce = GetParam().raise;
    const Lines events = Run();
    EXPECT_EQ(events, (Lines{"result list", "write", "busy", "message " + GetParam().shown, "idle"}));
    EXPECT_EQ(t.view.m_strStatus, "");
    EXPECT_EQ(t.view.LastRun().end, RunEnd::Failed);
    EXPECT_FALSE(t.view.LastRun().AllFilesWritten());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Guard,
    testing::Values(GuardCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "Недостаточно памяти."},
                    GuardCase{"FileError", [] { throw FileError(Cp1251FromUtf8("Ошибка записи «Torv.txt».")); },
                              "Ошибка записи «Torv.txt»."},
                    GuardCase{"NoText", [] { throw std::runtime_error(""); }, "No error message is available."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunDriver, TheNextRunAfterAFailureRunsAgain)
{
    t.host.throwOnce = [] { throw std::bad_alloc(); };
    Run();
    t.view.m_strTarget = "X1.;";
    t.host.clock = {3};
    Run();
    EXPECT_EQ(t.view.LastRun().end, RunEnd::Reported);
    EXPECT_TRUE(Utf8FromCp1251(t.view.m_strStatus).ends_with(kDurationPrefix + "0. сек."));
}

// A run broken off inside the search, after some terms were found, must
// leave nothing that a later run would report, even on another table.
TEST(RunBrokenOff, InTheSearchLeavesNoTermsForTheNextRun)
{
    for (const EngineKind engine : kEngines) {
        TempDir dir;
        const std::string first = dir.Write("first.txt", "1 0 1\n0 1 1\n0 0 0\n1 1 0\n2 2 1\n").string();
        const std::string second = dir.Write("second.txt", "5 1\n6 0\n7 1\n").string();
        const auto open = [&](GuardView& t, const std::string& table) {
            t.view.SetEngine(engine);
            t.host.nextChoice = {{table, std::filesystem::path(table).filename().string()}};
            t.view.OnInitialUpdate();
            t.view.OnOpenTable();
        };
        const auto run = [](GuardView& t, const std::string& target, int writesBeforeFailure) {
            t.view.m_strTarget = target;
            t.host.writesBeforeFailure = writesBeforeFailure;
            t.view.OnRun();
            return t.view.m_listResult;
        };
        GuardView fresh;
        open(fresh, second);
        const Lines expected = run(fresh, "X2.;", 0);

        GuardView broken;
        open(broken, first);
        // The first write is the run's own start; the third is the refresh of
        // the search's second target row, after the first term was found.
        run(broken, "X3.;", 3);
        ASSERT_EQ(broken.view.LastRun().end, RunEnd::Failed) << static_cast<int>(engine);
        open(broken, second);
        EXPECT_EQ(run(broken, "X2.;", 0), expected) << static_cast<int>(engine);
    }
}

}  // namespace

}  // namespace torv
