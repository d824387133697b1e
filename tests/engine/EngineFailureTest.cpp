#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/RecordingHost.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

// A window whose refresh fails at its n-th write, as a window may when it
// runs out of memory.
class FailingHost : public RecordingHost {
public:
    explicit FailingHost(int failAt) : m_failAt(failAt) {}
    void UpdateData(ViewState& view, bool saveAndValidate) override
    {
        RecordingHost::UpdateData(view, saveAndValidate);
        if (!saveAndValidate && --m_failAt == 0)
            throw std::runtime_error("refresh failed");
    }

private:
    int m_failAt;
};

std::vector<std::string> RunFailingAt(const std::filesystem::path& table, int failAt, EngineKind engine)
{
    WorkState work;
    FailingHost host(failAt);
    CTORV_SiView view(work, host);
    host.nextChoice = {{table.string(), table.filename().string()}};
    view.OnInitialUpdate();
    view.OnOpenTable();
    view.m_strTarget = "X6.;";
    view.SetEngine(engine);
    view.OnRun();
    return host.events;
}

// A failure while terms are being built on other threads ends the run as it
// ends the row-by-row search: with the failure's message, after the same
// progress, and without waiting for ever.
TEST(EngineFailure, AFailedRefreshDuringTheSearchEndsTheRunAsInThePlainSearch)
{
    std::mt19937 rng(5);
    std::string text;
    for (int row = 0; row < 300; ++row) {
        for (int col = 0; col < 5; ++col)
            text += std::to_string(rng() % 4) + " ";
        text += row % 2 ? "1\n" : "0\n";
    }
    const TempDir dir;
    const auto table = dir.Write("table.txt", text);
    for (const int failAt : {8, 40, 120}) {
        const auto plain = RunFailingAt(table, failAt, EngineKind::Plain);
        const auto fast = RunFailingAt(table, failAt, EngineKind::Fast);
        EXPECT_EQ(fast, plain) << "failing at write " << failAt;
        EXPECT_EQ(fast.back(), "message refresh failed");
    }
}

}  // namespace

}  // namespace torv
