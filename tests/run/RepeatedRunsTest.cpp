#include <gtest/gtest.h>
#include <malloc.h>

#include <ostream>
#include <string>

#include "tests/support/Engines.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TempDir.h"

namespace torv {

namespace {

// Heap bytes in use; 0 where the allocator does not say (under the
// sanitizers, whose leak check covers the same ground).
std::size_t HeapInUse() { return mallinfo2().uordblks; }

class RepeatedRuns : public testing::TestWithParam<EngineKind> {};

TEST_P(RepeatedRuns, GiveTheSameResultsInTheSameMemory)
{
    TempDir dir;
    std::string table;
    for (int i = 0; i < 60; ++i)
        table += std::to_string(i % 2) + " " + std::to_string(i % 7) + " " + std::to_string(i * 13 % 11) + " " +
                 std::to_string(i / 3) + "\n";
    TestView t;
    t.view.SetEngine(GetParam());
    t.host.nextChoice = {{dir.Write("t.txt", table).string(), "t.txt"}};
    t.view.OnInitialUpdate();
    t.view.OnOpenTable();
    t.view.m_strTarget = "X1.;";
    t.view.m_bNumbers = 1;

    const auto run = [&] {
        t.host.events.clear();
        t.view.OnRun();
        ASSERT_TRUE(t.view.LastRun().AllFilesWritten());
    };
    run();
    const std::string firstResult = ReadBytes(dir.Path() / "Torv.txt");
    const auto firstList = t.view.m_listResult;
    // The lists and texts reach their capacities in the first runs; after
    // that the allocator's rounding and the worker threads move up to about
    // a kilobyte, but a leak of even one smallest block (32 bytes) per run
    // would add 9,600 bytes over 300 runs.
    for (int i = 0; i < 50; ++i)
        run();
    const std::size_t settled = HeapInUse();
    for (int i = 0; i < 300; ++i)
        run();
    EXPECT_LE(HeapInUse(), settled + 4096);
    EXPECT_EQ(ReadBytes(dir.Path() / "Torv.txt"), firstResult);
    EXPECT_EQ(t.view.m_listResult, firstList);
    EXPECT_TRUE(t.work->g_terms.empty());
    EXPECT_TRUE(t.work->g_sortedTerms.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, RepeatedRuns,
                         testing::ValuesIn(kEngines),
                         [](const auto& info) { return info.param == EngineKind::Plain ? "Plain" : "Fast"; });

}  // namespace

}  // namespace torv
